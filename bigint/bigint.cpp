/*
 * Implements signed integers of any size as a sign and an array of 32-bit digits, lowest digit
 * first. Operators reduce their right-hand side, big or machine integer, to a digit pointer, a
 * length and a sign, and share one routine per operation. Short operands are handled digit by
 * digit or in one machine word, while long ones are packed into 64-bit limbs for the kernels and
 * unpacked again. Results are trimmed so that the top digit is non-zero and zero has length 0 and
 * a positive sign; comparisons and length tests rely on that form. A moved-from number owns no
 * array, so room must be obtained before digits are written.
 */
#include <bigint/bigint.h>

#include <bigint/bigint_kernels.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace bigint_kernels;

namespace
{
// A machine integer seen as sign and at most two digits.
struct machine_viewt
{
  BigInt::onedig_t d[2];
  unsigned n;
  bool non_negative;

  // Keeps the view in trimmed form: 5 gives one digit, 2^32 gives the digits 0 and 1, and 0 gives
  // none and counts as non-negative whatever sign was passed.
  explicit machine_viewt(unsigned long long v, bool nn = true)
  {
    d[0] = (BigInt::onedig_t)v;
    d[1] = (BigInt::onedig_t)(v >> 32);
    n = d[1] ? 2 : d[0] ? 1 : 0;
    non_negative = nn || n == 0;
  }
  // The negation is done in unsigned arithmetic, because negating the smallest long long would
  // overflow; this way -2^63 yields the magnitude 2^63.
  explicit machine_viewt(long long v)
    : machine_viewt(v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v, v >= 0)
  {
  }
};

// Needs both magnitudes trimmed: a longer array is taken as the larger number without looking at
// its digits. Equal lengths are decided by the highest digit that differs.
int compare_magnitude(const BigInt::onedig_t *a, unsigned an, const BigInt::onedig_t *b, unsigned bn)
{
  if(an != bn)
    return an < bn ? -1 : 1;
  for(unsigned i = an; i-- > 0;)
    if(a[i] != b[i])
      return a[i] < b[i] ? -1 : 1;
  return 0;
}

// Short copies are cheaper inline than through a library call.
void copy_digits(BigInt::onedig_t *dest, const BigInt::onedig_t *src, unsigned n)
{
  if(n <= 8)
  {
    for(unsigned i = 0; i < n; ++i)
      dest[i] = src[i];
  }
  else
    std::memcpy(dest, src, n * sizeof(BigInt::onedig_t));
}

// Reports and returns, so the callers must leave on their own; they do so with their numbers
// unchanged.
void division_by_zero()
{
  std::fputs("Division by zero.\n", stderr);
}

char digit_char(unsigned d)
{
  return (char)(d < 10 ? '0' + d : 'A' + (d - 10));
}

// Most numbers fit the smallest array, and are made and dropped by the
// million: those arrays go back to a list of the thread's, which gives
// them out again for a fraction of the C allocator's work. The list is
// bounded, and its arrays are released when the thread ends. Under
// AddressSanitizer every array comes from the allocator, so that the
// sanitizer still sees each use after release.
constexpr unsigned smallest_capacity = 6;

// A stack of released arrays linked through their own storage, so the list itself needs no memory.
// Arrays start out from new[], which lets a surplus one be deleted directly.
class spare_arrayst
{
public:
  // The contents are not cleared: an array from the list still holds the link in its first bytes,
  // so callers must write each digit before reading it.
  BigInt::onedig_t *take()
  {
    if(first == nullptr)
      return new BigInt::onedig_t[smallest_capacity];
    blockt *b = first;
    first = b->next;
    count--;
    return reinterpret_cast<BigInt::onedig_t *>(b);
  }
  void give(BigInt::onedig_t *d) noexcept
  {
    // A full list holds 65536 arrays of 24 bytes, or 1.5 MiB per thread; further arrays go back to
    // the allocator.
    if(count == most)
    {
      delete[] d;
      return;
    }
    blockt *b = reinterpret_cast<blockt *>(d);
    b->next = first;
    first = b;
    count++;
  }
  ~spare_arrayst()
  {
    while(first != nullptr)
    {
      blockt *b = first;
      first = b->next;
      delete[] reinterpret_cast<BigInt::onedig_t *>(b);
    }
  }

private:
  // Overlays the link on the digits. A block is either in the list or in use as digits, and the
  // link is read before the array is handed out.
  union blockt
  {
    blockt *next;
    BigInt::onedig_t digits[smallest_capacity];
  };
  static constexpr std::size_t most = 1 << 16;
  blockt *first = nullptr;
  std::size_t count = 0;
};

#if defined(__SANITIZE_ADDRESS__)
BigInt::onedig_t *new_digits(unsigned c)
{
  return new BigInt::onedig_t[c];
}
void delete_digits(BigInt::onedig_t *d, unsigned)
{
  delete[] d;
}
#else
thread_local spare_arrayst spare_arrays;

// Capacity decides the route here and in delete_digits, so a number must hand back the same
// capacity it asked for.
BigInt::onedig_t *new_digits(unsigned c)
{
  return c == smallest_capacity ? spare_arrays.take() : new BigInt::onedig_t[c];
}
void delete_digits(BigInt::onedig_t *d, unsigned c)
{
  if(c == smallest_capacity)
    spare_arrays.give(d);
  else
    delete[] d;
}
#endif

// The value of a two-digit magnitude.
BigInt::twodig_t low64(const BigInt::onedig_t *d, unsigned n)
{
  BigInt::twodig_t v = n > 0 ? d[0] : 0;
  if(n > 1)
    v |= (BigInt::twodig_t)d[1] << 32;
  return v;
}
}

// Rounds capacity up so that small growth seldom needs a new array: up to 6 digits give 6, 7 to 14
// give 14, and 15 gives 22. The arithmetic is in 64 bits because 4n could overflow an unsigned.
unsigned BigInt::capacity_for(unsigned n)
{
  if(n <= smallest_capacity)
    return smallest_capacity;
  // The smallest c >= n with 4c + 8 a multiple of 32.
  unsigned long long bytes = ((4ULL * n + 39) & ~31ULL) - 8;
  return (unsigned)(bytes / 4);
}

// Leaves digit and allocated as they were, now stale, so callers must overwrite them or be ending
// the object's life. A capacity of 0 marks a number that owns nothing.
void BigInt::release()
{
  if(allocated != 0)
  {
    std::memset(digit, 0, allocated * sizeof(onedig_t));
    delete_digits(digit, allocated);
  }
}

// Drops the old digits, and length still describes them until the caller sets it. The new array is
// obtained first, so a failed allocation leaves the number intact. Use reserve when the digits are
// still needed.
void BigInt::replace_array(unsigned n)
{
  unsigned c = capacity_for(n);
  onedig_t *fresh = new_digits(c);
  release();
  digit = fresh;
  allocated = c;
}

// Grows while keeping the current digits. Pointers into the old array become invalid, which
// matters when an operand is this number itself.
void BigInt::reserve(unsigned n)
{
  if(allocated >= n)
    return;
  unsigned c = capacity_for(n);
  onedig_t *fresh = new_digits(c);
  if(length != 0)
    std::memcpy(fresh, digit, length * sizeof(onedig_t));
  release();
  digit = fresh;
  allocated = c;
}

// Restores the canonical form after arithmetic that may leave high zero digits. Making zero
// positive matters because compare looks at the signs first and would otherwise order -0 below 0.
void BigInt::trim()
{
  while(length != 0 && digit[length - 1] == 0)
    --length;
  if(length == 0)
    non_negative = true;
}

// Construction

BigInt::BigInt()
  : allocated(smallest_capacity), length(0), digit(new_digits(smallest_capacity)), non_negative(true)
{
}

BigInt::BigInt(long long value) : BigInt()
{
  assign(value);
}

BigInt::BigInt(unsigned long long value) : BigInt()
{
  assign(value);
}

BigInt::BigInt(int value) : BigInt((long long)value)
{
}

BigInt::BigInt(unsigned value) : BigInt((unsigned long long)value)
{
}

BigInt::BigInt(long value) : BigInt((long long)value)
{
}

BigInt::BigInt(unsigned long value) : BigInt((unsigned long long)value)
{
}

BigInt::BigInt(const char *text, unsigned base) : BigInt()
{
  scan(text, base);
}

// Takes capacity from the digits in use rather than from the source's array, so a copy can be
// smaller. The array size is read from allocated, which therefore has to be initialised before
// digit.
BigInt::BigInt(const BigInt &other)
  : allocated(capacity_for(other.length)),
    length(other.length),
    digit(new_digits(allocated)),
    non_negative(other.non_negative)
{
  copy_digits(digit, other.digit, length);
}

BigInt::BigInt(BigInt &&other) noexcept
  : allocated(other.allocated), length(other.length), digit(other.digit), non_negative(other.non_negative)
{
  // The source keeps a zero that owns nothing; it grows on its next use.
  other.allocated = 0;
  other.length = 0;
  other.digit = nullptr;
  other.non_negative = true;
}

BigInt::~BigInt()
{
  release();
}

BigInt &BigInt::operator=(const BigInt &other)
{
  if(this == &other)
    return *this;
  // Reuses the present array when it is large enough. The old value is not needed, so
  // replace_array avoids the copying that reserve would do.
  if(allocated < other.length)
    replace_array(other.length);
  length = other.length;
  copy_digits(digit, other.digit, length);
  non_negative = other.non_negative;
  return *this;
}

// Swapping hands the old array to the source, which releases it later; it needs no allocation and
// also holds for self-assignment.
BigInt &BigInt::operator=(BigInt &&other) noexcept
{
  std::swap(allocated, other.allocated);
  std::swap(length, other.length);
  std::swap(digit, other.digit);
  std::swap(non_negative, other.non_negative);
  return *this;
}

BigInt &BigInt::operator=(long long value)
{
  // True for a moved-from number, whose capacity is 0; other arrays have at least 6 digits. assign
  // itself does not check for room.
  if(allocated < 2)
    replace_array(6);
  assign(value);
  return *this;
}

BigInt &BigInt::operator=(unsigned long long value)
{
  if(allocated < 2)
    replace_array(6);
  assign(value);
  return *this;
}

BigInt &BigInt::operator=(const char *text)
{
  if(*text == '-')
  {
    non_negative = false;
    ++text;
  }
  else if(*text == '+')
    ++text;
  scan_on(text, 10);
  return *this;
}

// Writes both digits even when the value needs fewer, so the array must have room for two; length
// then hides the unused ones.
void BigInt::assign(long long value)
{
  machine_viewt v(value);
  digit[0] = v.d[0];
  digit[1] = v.d[1];
  length = v.n;
  non_negative = v.non_negative;
}

void BigInt::assign(unsigned long long value)
{
  machine_viewt v(value);
  digit[0] = v.d[0];
  digit[1] = v.d[1];
  length = v.n;
  non_negative = true;
}

// Text

namespace
{
// The value of a digit character in bases up to 36; no base accepts the
// value of any other character.
unsigned digit_value(char c)
{
  if(c >= '0' && c <= '9')
    return (unsigned)(c - '0');
  if(c >= 'a' && c <= 'z')
    return (unsigned)(c - 'a') + 10;
  if(c >= 'A' && c <= 'Z')
    return (unsigned)(c - 'A') + 10;
  return ~0u;
}
}

// Continues the present magnitude with the digits in text: 12 followed by "34" in base 10 becomes
// 1234. Reading stops at the first character that is no digit of the base, the terminator
// included, and the result points to it.
const char *BigInt::scan_on(const char *text, unsigned base)
{
  const char *end = text;
  while(digit_value(*end) < base)
    ++end;
  if(end == text)
  {
    trim();
    return end;
  }

  // Digits are gathered into one machine word (value and base^count) and
  // folded into the magnitude, held as limbs, a word at a time.
  unsigned bits_per_digit = 1;
  // Bits needed per digit, rounded up, give a safe bound for the scratch space: base 10 takes 4
  // bits, so 20 digits need at most 80 bits, or 2 limbs. One more limb leaves room for a carry.
  while((1ULL << bits_per_digit) < base)
    ++bits_per_digit;
  const std::size_t count = (std::size_t)(end - text);
  std::size_t ul = limbs_for(length);
  limb_scratcht u(ul + (count * bits_per_digit + 63) / 64 + 1);
  pack(u.get(), digit, length);

  const limb_t max = ~(limb_t)0;
  limb_t chunk = 0, scale = 1;
  for(const char *p = text; p != end; ++p)
  {
    // Flushes before scale could overflow. In base 10 a chunk reaches 19 digits with scale 10^19,
    // and the next digit starts a new one.
    if(scale > max / base)
    {
      limb_t carry = mul_1(u.get(), u.get(), ul, scale, chunk);
      if(carry != 0)
        u[ul++] = carry;
      chunk = 0;
      scale = 1;
    }
    chunk = chunk * base + digit_value(*p);
    scale *= base;
  }
  // The last chunk is still pending here, since the text had at least one digit.
  limb_t carry = mul_1(u.get(), u.get(), ul, scale, chunk);
  if(carry != 0)
    u[ul++] = carry;

  // Two digits per limb, so the top one may be zero until trim runs. trim also turns "-0" into a
  // positive zero.
  set_magnitude(u.get(), (unsigned)(2 * ul));
  trim();
  return end;
}

const char *BigInt::scan(const char *text, unsigned base)
{
  if(*text == '-')
  {
    non_negative = false;
    ++text;
  }
  else if(*text == '+')
    ++text;
  return scan_on(text, base);
}

// An upper bound from the bits each character surely carries, the base-2 logarithm rounded down.
// For base 10 that is 3, so one 32-bit digit gives (32 + 2) / 3 = 11, where 10 suffice. Sign and
// terminator are not counted.
unsigned BigInt::digits(unsigned base) const
{
  unsigned b = 0;
  while((base >> (b + 1)) != 0)
    ++b;
  if(b == 0)
    b = 1;
  return (32 * length + b - 1) / b;
}

// Fills the buffer from its end backwards, so the returned pointer is usually not buf but the
// first character inside it. The size includes the terminator; a null result means a bad base or
// too little room.
char *BigInt::as_string(char *buf, unsigned size, unsigned base) const
{
  if(size == 0 || base < 2 || base > 36)
    return nullptr;
  char *p = buf + size - 1;
  *p = 0;
  if(length == 0)
  {
    if(p == buf)
      return nullptr;
    *--p = '0';
    return p;
  }

  // Peel off base^k at a time, k as large as one limb allows.
  const limb_t max = ~(limb_t)0;
  limb_t big = base;
  unsigned k = 1;
  // Ends in base 10 with big = 10^19 and k = 19, the largest power that fits a 64-bit limb.
  while(big <= max / base)
  {
    big *= base;
    ++k;
  }

  std::size_t ul = limbs_for(length);
  limb_scratcht u(ul);
  pack(u.get(), digit, length);
  while(ul != 0)
  {
    // For 2^64 in base 10 the first remainder is 8446744073709551616, exactly 19 digits, and the
    // quotient 1 is left for the next round.
    limb_t rem = divrem_1(u.get(), u.get(), ul, big);
    while(ul != 0 && u[ul - 1] == 0)
      --ul;
    // Inner chunks are zero-padded to k digits; the top one is not.
    unsigned count = 0;
    // While quotient limbs remain, zeros are written up to k digits, or 10^19 + 5 would lose its
    // inner zeros. The top chunk is non-zero, so stopping at rem == 0 still prints at least one
    // digit.
    do
    {
      if(p == buf)
        return nullptr;
      if(base == 10)
      {
        *--p = digit_char((unsigned)(rem % 10));
        rem /= 10;
      }
      else
      {
        *--p = digit_char((unsigned)(rem % base));
        rem /= base;
      }
      ++count;
    } while(ul != 0 ? count < k : rem != 0);
  }
  if(!non_negative)
  {
    if(p == buf)
      return nullptr;
    *--p = '-';
  }
  return p;
}

// Comparison

int BigInt::compare(const onedig_t *b, unsigned n, bool b_non_negative) const
{
  // Signs decide alone when they differ. For two negative numbers the order of magnitudes is
  // reversed: -5 against -3 compares 5 with 3, gets 1 and returns -1.
  if(non_negative != b_non_negative)
    return non_negative ? 1 : -1;
  int m = compare_magnitude(digit, length, b, n);
  return non_negative ? m : -m;
}

int BigInt::compare(const BigInt &other) const
{
  return compare(other.digit, other.length, other.non_negative);
}

int BigInt::compare(long long other) const
{
  machine_viewt v(other);
  return compare(v.d, v.n, v.non_negative);
}

int BigInt::compare(unsigned long long other) const
{
  machine_viewt v(other);
  return compare(v.d, v.n, true);
}

// Addition

void BigInt::add(const onedig_t *b, unsigned n, bool b_non_negative)
{
  // For x += x, b is this number's own array, which reserve may release; it has to be pointed at
  // the new one afterwards.
  const bool self = b == digit;
  const unsigned longest = std::max(length, n);
  // One digit beyond the longer operand gives the final carry a place, so no loop below needs to
  // grow the array.
  reserve(longest + 1);
  if(self)
    b = digit;

  if(non_negative == b_non_negative)
  {
    // The 64-bit sum keeps the carry in its upper half: 0xFFFFFFFF + 1 stores 0 and carries 1.
    twodig_t carry = 0;
    unsigned i = 0;
    for(; i < std::min(length, n); ++i)
    {
      carry += (twodig_t)digit[i] + b[i];
      digit[i] = (onedig_t)carry;
      carry >>= 32;
    }
    // Digits of this number beyond length are leftovers, not zeros, so here b and the carry alone
    // are added.
    for(; i < n; ++i)
    {
      carry += b[i];
      digit[i] = (onedig_t)carry;
      carry >>= 32;
    }
    // Once the carry is gone, the remaining digits are already right.
    for(; i < length && carry != 0; ++i)
    {
      carry += digit[i];
      digit[i] = (onedig_t)carry;
      carry >>= 32;
    }
    length = longest;
    if(carry != 0)
      digit[length++] = (onedig_t)carry;
    return;
  }

  // Different signs: the smaller magnitude is taken from the larger, whose
  // sign the result keeps (this number's on equal magnitudes).
  if(compare_magnitude(digit, length, b, n) >= 0)
  {
    onedig_t borrow = 0;
    unsigned i = 0;
    for(; i < n; ++i)
    {
      // A result below zero wraps around and sets bit 63, which becomes the borrow: 0 - 1 stores
      // 0xFFFFFFFF and borrows 1.
      twodig_t t = (twodig_t)digit[i] - b[i] - borrow;
      digit[i] = (onedig_t)t;
      borrow = (onedig_t)(t >> 63);
    }
    for(; i < length && borrow != 0; ++i)
    {
      // Tested before the decrement, because only a digit that was zero passes the borrow on.
      borrow = digit[i] == 0;
      --digit[i];
    }
  }
  else
  {
    onedig_t borrow = 0;
    unsigned i = 0;
    for(; i < length; ++i)
    {
      // Subtracts this number from b but writes into its own array; position i is read before it
      // is overwritten.
      twodig_t t = (twodig_t)b[i] - digit[i] - borrow;
      digit[i] = (onedig_t)t;
      borrow = (onedig_t)(t >> 63);
    }
    for(; i < n; ++i)
    {
      twodig_t t = (twodig_t)b[i] - borrow;
      digit[i] = (onedig_t)t;
      borrow = (onedig_t)(t >> 63);
    }
    length = n;
    non_negative = b_non_negative;
  }
  trim();
}

BigInt &BigInt::operator+=(const BigInt &other)
{
  add(other.digit, other.length, other.non_negative);
  return *this;
}

BigInt &BigInt::operator-=(const BigInt &other)
{
  // Subtraction is addition with the other sign flipped. x -= x thus meets equal magnitudes of
  // different signs, and trim makes the result a positive zero.
  add(other.digit, other.length, !other.non_negative);
  return *this;
}

BigInt &BigInt::operator+=(long long other)
{
  machine_viewt v(other);
  add(v.d, v.n, v.non_negative);
  return *this;
}

BigInt &BigInt::operator-=(long long other)
{
  machine_viewt v(other);
  add(v.d, v.n, !v.non_negative);
  return *this;
}

BigInt &BigInt::operator+=(unsigned long long other)
{
  machine_viewt v(other);
  add(v.d, v.n, true);
  return *this;
}

BigInt &BigInt::operator-=(unsigned long long other)
{
  machine_viewt v(other);
  add(v.d, v.n, false);
  return *this;
}

// Multiplication

void BigInt::set_magnitude(const std::uint64_t *limbs, unsigned n_digits)
{
  if(allocated < n_digits)
    replace_array(n_digits);
  unpack(digit, limbs, n_digits);
  length = n_digits;
}

void BigInt::mul(const onedig_t *b, unsigned n, bool b_non_negative)
{
  // Caught before the sign is worked out, so that a negative number times 0 gives a positive zero.
  if(n == 0 || (n == 1 && b[0] == 0) || length == 0)
  {
    length = 0;
    non_negative = true;
    return;
  }
  const bool result_non_negative = non_negative == b_non_negative;

  if(n == 1)
  {
    // Copied because b may be this number's own digit, which the loop overwrites.
    const onedig_t w = b[0];
    if(w != 1)
    {
      twodig_t carry = 0;
      for(unsigned i = 0; i < length; ++i)
      {
        // Cannot overflow: (2^32 - 1)^2 plus a 32-bit carry still fits 64 bits.
        carry += (twodig_t)digit[i] * w;
        digit[i] = (onedig_t)carry;
        carry >>= 32;
      }
      if(carry != 0)
      {
        // Must keep the digits already computed, hence reserve and not replace_array.
        reserve(length + 1);
        digit[length++] = (onedig_t)carry;
      }
    }
  }
  else if(length == 1)
  {
    // Read before replace_array drops it. b has at least two digits here while this number has
    // one, so b is not its own array.
    const onedig_t w = digit[0];
    if(allocated < n + 1)
      replace_array(n + 1);
    twodig_t carry = 0;
    for(unsigned i = 0; i < n; ++i)
    {
      carry += (twodig_t)b[i] * w;
      digit[i] = (onedig_t)carry;
      carry >>= 32;
    }
    length = n;
    if(carry != 0)
      digit[length++] = (onedig_t)carry;
  }
  else if(length <= 2 && n <= 2)
  {
    // Both operands are non-zero, and so is the product.
    const dlimb_t p = (dlimb_t)low64(digit, length) * low64(b, n);
    const limb_t lo = (limb_t)p, hi = (limb_t)(p >> 64);
    // Both factors were read into the product above, so b may have been this array even if it
    // moves now.
    reserve(4);
    digit[0] = (onedig_t)lo;
    digit[1] = (onedig_t)(lo >> 32);
    digit[2] = (onedig_t)hi;
    digit[3] = (onedig_t)(hi >> 32);
    // Counts the digits of the non-zero product directly, which makes trim unnecessary: 2^32 *
    // 2^32 gives lo = 0 and hi = 1, hence 3 digits.
    length = hi ? (hi >> 32 ? 4 : 3) : (lo >> 32 ? 2 : 1);
    non_negative = result_non_negative;
    return;
  }
  else
    mul_long(b, n);
  trim();
  non_negative = result_non_negative || length == 0;
}

[[gnu::noinline]] void BigInt::mul_long(const onedig_t *b, unsigned n)
{
  std::size_t al = limbs_for(length), bl = limbs_for(n);
  limb_scratcht a(al), bs(bl);
  pack(a.get(), digit, length);
  pack(bs.get(), b, n);
  // The operands are copied out, so the product can go straight into place.
  const unsigned product_digits = length + n;
  if(allocated < product_digits)
    replace_array(product_digits);
  bigint_kernels::mul(digit, product_digits, a.get(), al, bs.get(), bl);
  length = product_digits;
}

BigInt &BigInt::operator*=(const BigInt &other)
{
  mul(other.digit, other.length, other.non_negative);
  return *this;
}

BigInt &BigInt::operator*=(long long other)
{
  machine_viewt v(other);
  mul(v.d, v.n, v.non_negative);
  return *this;
}

BigInt &BigInt::operator*=(unsigned long long other)
{
  machine_viewt v(other);
  mul(v.d, v.n, true);
  return *this;
}

// Division

void BigInt::divide(const onedig_t *b, unsigned n, bool b_non_negative)
{
  // Fewer digits mean a smaller magnitude, so the quotient, rounded towards zero, is 0.
  if(length < n)
  {
    length = 0;
    non_negative = true;
    return;
  }
  if(length == n)
  {
    int m = compare_magnitude(digit, length, b, n);
    if(m == 0)
    {
      // Also zero by zero.
      bool negative = non_negative != b_non_negative;
      reserve(1);
      digit[0] = 1;
      length = 1;
      non_negative = !negative;
      return;
    }
    if(m < 0)
    {
      length = 0;
      non_negative = true;
      return;
    }
  }
  if(n == 0)
  {
    division_by_zero();
    return;
  }

  // Saved now because the sign is set last, after trim has shown whether the quotient is zero.
  const bool negative = non_negative != b_non_negative;
  // The divisor is no longer than the dividend at this point, so both fit in 64 bits and one
  // machine division does the work.
  if(length <= 2)
  {
    twodig_t y = low64(b, n);
    if(y == 0)
    {
      division_by_zero();
      return;
    }
    limb_t q = low64(digit, length) / y;
    set_magnitude(&q, 2);
  }
  else
  {
    std::size_t ul = limbs_for(length), vl = limbs_for(n);
    limb_scratcht u(ul), v(vl), q(ul);
    pack(u.get(), digit, length);
    pack(v.get(), b, n);
    std::size_t ql;
    // A divisor of one limb takes the simple division, which yields ul quotient limbs; the general
    // one yields ul - vl + 1.
    if(vl == 1)
    {
      divrem_1(q.get(), u.get(), ul, v[0]);
      ql = ul;
    }
    else
    {
      limb_scratcht r(vl);
      divrem(q.get(), r.get(), u.get(), ul, v.get(), vl);
      ql = ul - vl + 1;
    }
    // The quotient has at most as many digits as the dividend.
    set_magnitude(q.get(), (unsigned)std::min<std::size_t>(2 * ql, length));
  }
  trim();
  // A zero quotient keeps the positive sign that trim gave it.
  if(length != 0)
    non_negative = !negative;
}

// The divisor's sign is not needed, since the remainder keeps that of the dividend: -7 modulo 2 is
// -1, matching the quotient -3 from divide. A dividend smaller in magnitude than the divisor is
// already the remainder.
void BigInt::modulo(const onedig_t *b, unsigned n)
{
  if(length < n)
    return;
  if(length == n)
  {
    int m = compare_magnitude(digit, length, b, n);
    if(m == 0)
    {
      // Also zero modulo zero.
      length = 0;
      non_negative = true;
      return;
    }
    if(m < 0)
      return;
  }
  if(n == 0)
  {
    division_by_zero();
    return;
  }

  if(length <= 2)
  {
    twodig_t y = low64(b, n);
    if(y == 0)
    {
      division_by_zero();
      return;
    }
    limb_t r = low64(digit, length) % y;
    set_magnitude(&r, 2);
  }
  else
  {
    std::size_t ul = limbs_for(length), vl = limbs_for(n);
    limb_scratcht u(ul), v(vl);
    pack(u.get(), digit, length);
    pack(v.get(), b, n);
    if(vl == 1)
    {
      // The quotient overwrites u and is dropped.
      limb_t r = divrem_1(u.get(), u.get(), ul, v[0]);
      set_magnitude(&r, 2);
    }
    else
    {
      limb_scratcht r(vl);
      divrem(nullptr, r.get(), u.get(), ul, v.get(), vl);
      // A remainder is smaller than the divisor, so n digits hold it even when the last limb has
      // an unused upper half.
      set_magnitude(r.get(), (unsigned)std::min<std::size_t>(2 * vl, n));
    }
  }
  trim();
}

BigInt &BigInt::operator/=(const BigInt &other)
{
  divide(other.digit, other.length, other.non_negative);
  return *this;
}

BigInt &BigInt::operator%=(const BigInt &other)
{
  modulo(other.digit, other.length);
  return *this;
}

BigInt &BigInt::operator/=(long long other)
{
  machine_viewt v(other);
  divide(v.d, v.n, v.non_negative);
  return *this;
}

BigInt &BigInt::operator%=(long long other)
{
  machine_viewt v(other);
  modulo(v.d, v.n);
  return *this;
}

BigInt &BigInt::operator/=(unsigned long long other)
{
  machine_viewt v(other);
  divide(v.d, v.n, true);
  return *this;
}

BigInt &BigInt::operator%=(unsigned long long other)
{
  machine_viewt v(other);
  modulo(v.d, v.n);
  return *this;
}

// Gives quotient and remainder from one division, with the sign rules of divide and modulo. q and
// r may be x or y but must be two different objects, since each receives its own result.
void BigInt::div(const BigInt &x, const BigInt &y, BigInt &q, BigInt &r)
{
  const int m = compare_magnitude(x.digit, x.length, y.digit, y.length);
  if(m < 0)
  {
    // The order matters: q may be x, so x has to be copied to r before q is cleared.
    r = x;
    q = 0LL;
    return;
  }
  if(m == 0)
  {
    const bool negative = x.non_negative != y.non_negative;
    q = negative ? -1LL : 1LL;
    r = 0LL;
    return;
  }
  if(y.length == 0)
  {
    division_by_zero();
    return;
  }

  // Signs are taken before the results are stored, since storing may overwrite x or y.
  const bool q_negative = x.non_negative != y.non_negative;
  const bool r_negative = !x.non_negative;
  if(x.length <= 2)
  {
    twodig_t a = low64(x.digit, x.length), b = low64(y.digit, y.length);
    q = (unsigned long long)(a / b);
    r = (unsigned long long)(a % b);
  }
  else
  {
    std::size_t ul = limbs_for(x.length), vl = limbs_for(y.length);
    // Storing q changes its length, which is also that of x or y when they are the same object, so
    // both lengths are saved first.
    const unsigned x_length = x.length, y_length = y.length;
    limb_scratcht u(ul), v(vl), qs(ul), rs(vl);
    pack(u.get(), x.digit, x.length);
    pack(v.get(), y.digit, y.length);
    std::size_t ql;
    if(vl == 1)
    {
      rs[0] = divrem_1(qs.get(), u.get(), ul, v[0]);
      ql = ul;
    }
    else
    {
      divrem(qs.get(), rs.get(), u.get(), ul, v.get(), vl);
      ql = ul - vl + 1;
    }
    // x and y are read no more: q and r may be either of them.
    q.set_magnitude(qs.get(), (unsigned)std::min<std::size_t>(2 * ql, x_length));
    r.set_magnitude(rs.get(), (unsigned)std::min<std::size_t>(2 * vl, y_length));
  }
  // q and r may still carry signs from earlier values; they are cleared so that the steps below
  // start from a positive number.
  q.non_negative = true;
  r.non_negative = true;
  q.trim();
  r.trim();
  if(q_negative)
    q.negate();
  if(r_negative)
    r.negate();
}

// Machine integers

unsigned BigInt::trailing_zeros() const
{
  for(unsigned i = 0; i < length; ++i)
    if(digit[i] != 0)
      return 32 * i + static_cast<unsigned>(__builtin_ctz(digit[i]));
  return 0;
}

// Tests for the range -2^63 to 2^63 - 1. The lower end is the one negative value whose second
// digit reaches 0x80000000, and then the first must be 0.
bool BigInt::is_long() const
{
  if(length <= 1)
    return true;
  if(length > 2)
    return false;
  if(digit[1] < 0x80000000u)
    return true;
  return !non_negative && digit[1] == 0x80000000u && digit[0] == 0;
}

// Gives the low 64 bits of the magnitude; the sign and higher digits are ignored.
unsigned long long BigInt::to_ulong() const
{
  return low64(digit, length);
}

long long BigInt::to_long() const
{
  unsigned long long v = to_ulong();
  // Negating as unsigned avoids overflow for -2^63. The result is exact for numbers that pass
  // is_long and otherwise comes from the low 64 bits.
  return non_negative ? (long long)v : (long long)(0ULL - v);
}

// Bytes

bool BigInt::dump(unsigned char *buf, unsigned len) const
{
  // Writes the magnitude with the highest byte first, aligned to the buffer's end: 0x1234 in 4
  // bytes becomes 00 00 12 34. The sign is not written, and when the number does not fit, the
  // buffer stays zeroed and the result is false.
  std::memset(buf, 0, len);
  unsigned long long bytes = 0;
  if(length != 0)
  {
    onedig_t top = digit[length - 1];
    unsigned top_bytes = 0;
    while(top != 0)
    {
      ++top_bytes;
      top >>= 8;
    }
    bytes = 4ULL * (length - 1) + top_bytes;
  }
  if(bytes > len)
    return false;
  for(unsigned i = 0; i < bytes; ++i)
    buf[len - 1 - i] = (unsigned char)(digit[i / 4] >> (8 * (i % 4)));
  return true;
}

void BigInt::load(const unsigned char *buf, unsigned len)
{
  unsigned start = 0;
  // Skipping leading zero bytes makes the top digit non-zero, so no trim is needed; a buffer of
  // zeros gives length 0.
  while(start < len && buf[start] == 0)
    ++start;
  const unsigned bytes = len - start;
  const unsigned n = (bytes + 3) / 4;
  if(allocated < n)
    replace_array(n);
  // The bytes are merged with OR below, which needs cleared digits.
  for(unsigned i = 0; i < n; ++i)
    digit[i] = 0;
  for(unsigned i = 0; i < bytes; ++i)
    digit[i / 4] |= (onedig_t)buf[len - 1 - i] << (8 * (i % 4));
  length = n;
}

// Shifts

BigInt operator<<(const BigInt &n, unsigned k)
{
  BigInt r;
  if(n.length == 0)
    return r;
  // A shift by 35 moves the digits up one place and then by 3 bits.
  const unsigned words = k / 32, bits = k % 32;
  r.reserve(n.length + words + 1);
  // A fresh array is not zeroed, so the low digits must be written.
  for(unsigned i = 0; i < words; ++i)
    r.digit[i] = 0;
  BigInt::onedig_t carry = 0;
  for(unsigned i = 0; i < n.length; ++i)
  {
    BigInt::onedig_t d = n.digit[i];
    r.digit[i + words] = (d << bits) | carry;
    // Without the test, bits == 0 would shift a 32-bit value by 32, which is undefined.
    carry = bits ? d >> (32 - bits) : 0;
  }
  r.digit[n.length + words] = carry;
  r.length = n.length + words + 1;
  r.non_negative = n.non_negative;
  r.trim();
  return r;
}

// Shifts the magnitude and keeps the sign, so negative numbers round towards zero: -5 >> 1 is -2,
// not the -3 of an arithmetic shift.
BigInt operator>>(const BigInt &n, unsigned k)
{
  BigInt r;
  const unsigned words = k / 32, bits = k % 32;
  // Every digit is shifted out, which also covers zero, and the result is a positive zero.
  if(words >= n.length)
    return r;
  const unsigned len = n.length - words;
  r.reserve(len);
  for(unsigned i = 0; i < len; ++i)
  {
    BigInt::onedig_t d = n.digit[i + words] >> bits;
    // Takes the low bits of the next digit; the top digit has none above it, and bits == 0 would
    // again mean a shift by 32.
    if(bits && i + 1 < len)
      d |= n.digit[i + words + 1] << (32 - bits);
    r.digit[i] = d;
  }
  r.length = len;
  r.non_negative = n.non_negative;
  r.trim();
  return r;
}
