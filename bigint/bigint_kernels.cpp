#include <bigint/bigint_kernels.h>

#include <bit>
#include <cstring>

namespace bigint_kernels
{
void pack(limb_t *dest, const digit_t *src, std::size_t n)
{
  if constexpr(std::endian::native == std::endian::little)
  {
    // Two digits in memory order are one limb; long runs are copied
    // through the library, short ones below.
    if(n > 32)
    {
      if(n % 2)
        dest[n / 2] = 0;
      std::memcpy(dest, src, n * sizeof(digit_t));
      return;
    }
  }
  std::size_t i = 0;
  for(; i + 1 < n; i += 2)
    dest[i / 2] = (limb_t)src[i] | ((limb_t)src[i + 1] << 32);
  if(i < n)
    dest[i / 2] = src[i];
}

void unpack(digit_t *dest, const limb_t *src, std::size_t n)
{
  // A loop, not memcpy: the limbs were usually just stored one by one, and
  // wider loads of them would stall on the store buffer.
  std::size_t i = 0;
  for(; i + 1 < n; i += 2)
  {
    dest[i] = (digit_t)src[i / 2];
    dest[i + 1] = (digit_t)(src[i / 2] >> 32);
  }
  if(i < n)
    dest[i] = (digit_t)src[i / 2];
}

limb_t mul_1(limb_t *r, const limb_t *a, std::size_t n, limb_t w, limb_t carry)
{
  for(std::size_t i = 0; i < n; ++i)
  {
    dlimb_t p = (dlimb_t)a[i] * w + carry;
    r[i] = (limb_t)p;
    carry = (limb_t)(p >> 64);
  }
  return carry;
}

void mul(digit_t *r, std::size_t r_digits, const limb_t *a, std::size_t an, const limb_t *b, std::size_t bn)
{
  // Column by column: each result limb is the sum of its products, kept in
  // a three-limb accumulator, so the inner loop touches no memory but the
  // operands; each finished limb goes out as two digits.
  dlimb_t acc = 0;
  limb_t overflow = 0;
  const std::size_t columns = an + bn - 1;
  for(std::size_t k = 0; k < columns; ++k)
  {
    const std::size_t i_first = k >= bn ? k - bn + 1 : 0;
    const std::size_t i_last = k < an ? k : an - 1;
    for(std::size_t i = i_first; i <= i_last; ++i)
    {
      dlimb_t p = (dlimb_t)a[i] * b[k - i];
      overflow += __builtin_add_overflow(acc, p, &acc);
    }
    const limb_t column = (limb_t)acc;
    if(2 * k < r_digits)
      r[2 * k] = (digit_t)column;
    if(2 * k + 1 < r_digits)
      r[2 * k + 1] = (digit_t)(column >> 32);
    acc = (acc >> 64) | ((dlimb_t)overflow << 64);
    overflow = 0;
  }
  const limb_t top = (limb_t)acc;
  if(2 * columns < r_digits)
    r[2 * columns] = (digit_t)top;
  if(2 * columns + 1 < r_digits)
    r[2 * columns + 1] = (digit_t)(top >> 32);
}

limb_t reciprocal(limb_t d)
{
  return (limb_t)(~(dlimb_t)0 / d - ((dlimb_t)1 << 64));
}

limb_t divrem_1(limb_t *q, const limb_t *u, std::size_t n, limb_t d)
{
  // Dividing u * 2^s by d * 2^s gives the same quotient and the remainder
  // times 2^s; the shifted d has its top bit set, as the reciprocal needs.
  int s = std::countl_zero(d);
  limb_t dn = d << s;
  limb_t v = reciprocal(dn);
  if(n == 0)
    return 0;
  limb_t r = s ? u[n - 1] >> (64 - s) : 0;
  for(std::size_t i = n; i-- > 0;)
  {
    limb_t lo = u[i] << s;
    if(s && i > 0)
      lo |= u[i - 1] >> (64 - s);
    q[i] = div_2by1(r, r, lo, dn, v);
  }
  return r >> s;
}

// r[0 .. n) -= a[0 .. n) * w; returns the borrow out.
static limb_t submul_1(limb_t *r, const limb_t *a, std::size_t n, limb_t w)
{
  limb_t carry = 0;
  for(std::size_t i = 0; i < n; ++i)
  {
    dlimb_t p = (dlimb_t)a[i] * w + carry;
    limb_t lo = (limb_t)p;
    carry = (limb_t)(p >> 64);
    limb_t t = r[i];
    r[i] = t - lo;
    carry += t < lo;
  }
  return carry;
}

void divrem(limb_t *q, limb_t *r, const limb_t *u, std::size_t un, const limb_t *v, std::size_t vn)
{
  const int s = std::countl_zero(v[vn - 1]);
  limb_scratcht vs(vn), us(un + 1);
  limb_t *vn_ = vs.get(), *un_ = us.get();

  for(std::size_t i = vn - 1; i > 0; --i)
    vn_[i] = (v[i] << s) | (s ? v[i - 1] >> (64 - s) : 0);
  vn_[0] = v[0] << s;
  un_[un] = s ? u[un - 1] >> (64 - s) : 0;
  for(std::size_t i = un - 1; i > 0; --i)
    un_[i] = (u[i] << s) | (s ? u[i - 1] >> (64 - s) : 0);
  un_[0] = u[0] << s;

  const limb_t d1 = vn_[vn - 1], d0 = vn_[vn - 2];
  const limb_t inv = reciprocal(d1);

  for(std::size_t j = un - vn + 1; j-- > 0;)
  {
    limb_t u2 = un_[j + vn], u1 = un_[j + vn - 1], u0 = un_[j + vn - 2];
    limb_t qhat, rhat;
    bool check;
    if(u2 >= d1)
    {
      // The trial digit would not fit a limb: start from the largest limb.
      qhat = ~(limb_t)0;
      rhat = u1 + d1;
      check = rhat >= d1; // no overflow
    }
    else
    {
      qhat = div_2by1(rhat, u2, u1, d1, inv);
      check = true;
    }
    // At most two corrections make the trial digit exact or one too large.
    while(check && (dlimb_t)qhat * d0 > (((dlimb_t)rhat << 64) | u0))
    {
      --qhat;
      limb_t old = rhat;
      rhat += d1;
      check = rhat >= old;
    }

    // Subtract qhat times the divisor from the window.
    const limb_t carry = submul_1(un_ + j, vn_, vn, qhat);
    limb_t top = un_[j + vn];
    un_[j + vn] = top - carry;
    if(top < carry)
    {
      // The trial digit was one too large: add the divisor back.
      --qhat;
      limb_t c = 0;
      for(std::size_t i = 0; i < vn; ++i)
      {
        dlimb_t sum = (dlimb_t)un_[i + j] + vn_[i] + c;
        un_[i + j] = (limb_t)sum;
        c = (limb_t)(sum >> 64);
      }
      un_[j + vn] += c;
    }
    if(q)
      q[j] = qhat;
  }

  for(std::size_t i = 0; i < vn; ++i)
  {
    r[i] = (un_[i] >> s) | (s ? un_[i + 1] << (64 - s) : 0);
  }
}
}
