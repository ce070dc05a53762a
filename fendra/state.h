// The state of one execution of a goto program: the call stack with the
// variables of every frame, the global variables, and the nondeterministic
// choices that were drawn but not decided yet with the range they may still
// take. A state can be turned into a canonical byte key, so that executions
// that reach the same state are explored once.
#ifndef QUORVEL_FENDRA_STATE_H
#define QUORVEL_FENDRA_STATE_H

#include <fendra/value.h>

#include <util/type.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fendra
{
struct framet
{
  std::size_t function = 0; // index into the compiled program
  std::size_t pc = 0;
  std::map<irep_idt, valuet> locals;
  // Where the caller wants the return value, if anywhere.
  std::optional<objreft> return_to;
  valuet return_value;
  // The number of this frame's key while it is unchanged (0: none yet).
  // Every change goes through statet::frame_w, which clears it.
  mutable std::uint32_t key_id = 0;
  // The choices in this frame, in the order its key numbers them.
  mutable std::vector<std::uint32_t> key_choices;
};

class statet
{
public:
  using globalst = std::map<irep_idt, valuet>;

  statet() : globals_(std::make_shared<globalst>()) {}

  // The call stack. Frames and the globals are shared between copies of a
  // state and copied only when one of the copies changes them, so a state
  // is forked in time proportional to its depth, not its size.
  std::size_t depth() const { return frames.size(); }
  bool empty() const { return frames.empty(); }
  const framet &frame(std::size_t i) const { return *frames[i]; }
  framet &frame_w(std::size_t i)
  {
    auto &p = frames[i];
    if(p.use_count() > 1)
      p = std::make_shared<framet>(*p);
    p->key_id = 0;
    return *p;
  }
  const framet &top() const { return *frames.back(); }
  framet &top_w() { return frame_w(frames.size() - 1); }
  void push(framet f) { frames.push_back(std::make_shared<framet>(std::move(f))); }
  void pop() { frames.pop_back(); }

  const globalst &globals() const { return *globals_; }
  globalst &globals_w()
  {
    if(globals_.use_count() > 1)
      globals_ = std::make_shared<globalst>(*globals_);
    return *globals_;
  }

  std::uint32_t next_choice = 0;

  // A fresh undecided choice.
  valuet draw(const choicet &c)
  {
    return valuet(lazyt{next_choice++, std::make_shared<const choicet>(c)});
  }

  // Fixes choice `id` to `v` everywhere in the state.
  void decide(std::uint32_t id, const valuet &v);
  // Narrows what choice `id` may still be, everywhere in the state.
  void narrow(std::uint32_t id, const choicet &c)
  {
    decide(id, valuet(lazyt{id, std::make_shared<const choicet>(c)}));
  }

  // Drops the elements of the global array `array` from index `from` on: the
  // program writes each of them before it reads it again, so whatever they
  // hold is no part of the future. Two states that differ only there get the
  // same key. A read of a dropped element throws dropped_readt.
  void drop_elements(const irep_idt &array, const mp_integer &from);

  // A key of everything that decides the future of the execution, leaving
  // out the global `skip` (the accumulated mass when it is tracked apart).
  // Undecided choices are written with their range and numbered in the
  // order the key meets them, so that states alike but for the numbers of
  // their choices merge.
  // `dead(frame, name)` tells which local variables no longer matter.
  // `intern` numbers the key of a frame (from 1), so unchanged frames are
  // written as their number.
  using deadt = std::function<bool(const framet &, const irep_idt &)>;
  using internt = std::function<std::uint32_t(const std::string &)>;
  std::string key(const irep_idt &skip, const deadt &dead,
                  const internt &intern) const;

private:
  std::vector<std::shared_ptr<framet>> frames;
  std::shared_ptr<globalst> globals_;
};
}

#endif
