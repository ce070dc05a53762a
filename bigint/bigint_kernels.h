// Magnitude kernels behind BigInt: schoolbook multiplication, long division
// with a normalised divisor, and short division by one machine word. They
// work on 64-bit limbs (two of BigInt's 32-bit digits each), least
// significant first, so that one hardware multiplication covers four digit
// products. Callers pack and unpack; the kernels never allocate.
//
// Cost: multiplication O(n*m) limb products; division O(m*(n-m)) limb
// products plus one reciprocal multiplication per quotient limb; no hardware
// division except one per divisor to form its reciprocal.
#ifndef QUORVEL_BIGINT_BIGINT_KERNELS_H
#define QUORVEL_BIGINT_BIGINT_KERNELS_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace bigint_kernels
{
typedef std::uint32_t digit_t;
typedef std::uint64_t limb_t;
__extension__ typedef unsigned __int128 dlimb_t;

// A scratch array that lives on the stack while small and on the heap when
// large, so that operands of any size cannot overflow the stack.
template <typename T, std::size_t local_size>
class scratcht
{
public:
  explicit scratcht(std::size_t n)
  {
    if(n <= local_size)
      ptr = local;
    else
    {
      heap.reset(new T[n]);
      ptr = heap.get();
    }
  }
  scratcht(const scratcht &) = delete;
  scratcht &operator=(const scratcht &) = delete;

  T *get()
  {
    return ptr;
  }
  T &operator[](std::size_t i)
  {
    return ptr[i];
  }

private:
  T local[local_size];
  std::unique_ptr<T[]> heap;
  T *ptr;
};

typedef scratcht<limb_t, 160> limb_scratcht;

// Number of limbs that n digits occupy.
inline std::size_t limbs_for(std::size_t n)
{
  return (n + 1) / 2;
}

// Packs n digits into limbs_for(n) limbs.
void pack(limb_t *dest, const digit_t *src, std::size_t n);

// Unpacks the low n digits of limbs_for(n) limbs.
void unpack(digit_t *dest, const limb_t *src, std::size_t n);

// The low r_digits digits of a[0 .. an) * b[0 .. bn), written to r as
// digits; r must not overlap a or b.
void mul(digit_t *r, std::size_t r_digits, const limb_t *a, std::size_t an, const limb_t *b, std::size_t bn);

// r[0 .. n) = a[0 .. n) * w + carry_in; returns the carry out. r may be a.
limb_t mul_1(limb_t *r, const limb_t *a, std::size_t n, limb_t w, limb_t carry_in);

// Reciprocal of a normalised divisor d (top bit set): floor((2^128-1)/d) - 2^64.
limb_t reciprocal(limb_t d);

// Divides (u1, u0) by the normalised d with reciprocal v; requires u1 < d.
// Returns the quotient limb and stores the remainder in r.
inline limb_t div_2by1(limb_t &r, limb_t u1, limb_t u0, limb_t d, limb_t v)
{
  dlimb_t q = (dlimb_t)v * u1;
  q += ((dlimb_t)u1 << 64) | u0;
  limb_t q1 = (limb_t)(q >> 64) + 1;
  limb_t q0 = (limb_t)q;
  limb_t rr = u0 - q1 * d;
  if(rr > q0)
  {
    --q1;
    rr += d;
  }
  if(rr >= d)
  {
    ++q1;
    rr -= d;
  }
  r = rr;
  return q1;
}

// q[0 .. n) = u[0 .. n) / d, returns u mod d; d != 0; q may be u.
limb_t divrem_1(limb_t *q, const limb_t *u, std::size_t n, limb_t d);

// Long division: u has un limbs, v has vn >= 2 limbs, v[vn-1] != 0, un >= vn.
// Writes un - vn + 1 quotient limbs to q (when q is not null) and vn
// remainder limbs to r. u is left unchanged.
void divrem(limb_t *q, limb_t *r, const limb_t *u, std::size_t un, const limb_t *v, std::size_t vn);
}

#endif
