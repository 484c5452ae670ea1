// Lanes of doubles for the kernel: the type V of RING_LANES doubles (1: plain double; 2: SSE2
// on x86-64, NEON on aarch64; 4: AVX2), its masks M, and the handful of operations the kernel
// uses. Every operation is one IEEE operation per lane, so a formula gives the same bits at
// every width and on every target.
//
// Included by the lane kernel sources (kernel_scalar.cpp, kernel_sse2.cpp, kernel_avx2.cpp,
// kernel_neon.cpp) inside their own namespace, after <immintrin.h> or <arm_neon.h> and, for
// AVX2, inside the AVX2 region that kernel_avx2.cpp opens; it defines no function outside
// that namespace (kernel.h includes the standard headers it uses: <cmath>, <cstring>).

#if RING_LANES == 1

typedef double V;
typedef bool M;
enum { LANES = 1 };

inline V load(const double *p) { return *p; }
inline void store(double *p, V v) { *p = v; }
inline V root(V v) { return std::sqrt(v); }
inline V select(M m, V a, V b) { return m ? a : b; }
inline M gt(V a, V b) { return a > b; }
inline M lt(V a, V b) { return a < b; }
inline M eq(V a, V b) { return a == b; }
inline M both(M a, M b) { return a && b; }
inline M butNot(M a, M b) { return a && !b; }
inline bool any(M m) { return m; }
inline bool all(M m) { return m; }
inline M firstLanes(int count) { return count > 0; }
inline double lane0(V v) { return v; }
inline double lastLane(V v) { return v; }
// The last lane of `before`, then the lanes of `v` but its last.
inline V shiftIn(V before, V) { return before; }

inline unsigned long long bitsOf(double v)
{
    unsigned long long b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline double fromBits(unsigned long long b)
{
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}
// The table pair at the index held in the low six bits of t's bit pattern.
inline void lookup(V t, const double (*table)[2], V &h, V &l)
{
    const unsigned long long j = bitsOf(t) & 63u;
    h = table[j][0];
    l = table[j][1];
}
// For t = k + 0x1.8p52 (k an integer, |k| < 2^31, in the low 32 bits of t's pattern): the
// powers of two 2^m1 and 2^m2 with m1 = floor(m/2), m2 = m - m1, m = floor(k/64).
inline void powersOfTwo(V t, V &s1, V &s2)
{
    const int m = static_cast<int>(static_cast<unsigned>(bitsOf(t))) >> 6;
    const int m1 = m >> 1, m2 = m - m1;
    s1 = fromBits(static_cast<unsigned long long>(m1 + 1023) << 52);
    s2 = fromBits(static_cast<unsigned long long>(m2 + 1023) << 52);
}
// x below lo becomes lo, above hi becomes hi; NaN stays.
inline V clampKeepNaN(V x, V lo, V hi)
{
    x = x < lo ? lo : x;
    return x > hi ? hi : x;
}

#elif RING_LANES == 2 && RING_TARGET_X86_64

struct V {
    __m128d v;
    V() = default;
    V(__m128d x) : v(x) {}
    V(double x) : v(_mm_set1_pd(x)) {}
};
struct M {
    __m128d v;
};
enum { LANES = 2 };

inline V operator+(V a, V b) { return _mm_add_pd(a.v, b.v); }
inline V operator-(V a, V b) { return _mm_sub_pd(a.v, b.v); }
inline V operator*(V a, V b) { return _mm_mul_pd(a.v, b.v); }
inline V operator/(V a, V b) { return _mm_div_pd(a.v, b.v); }
inline V operator-(V a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
inline V load(const double *p) { return _mm_loadu_pd(p); }
inline void store(double *p, V v) { _mm_storeu_pd(p, v.v); }
inline V root(V v) { return _mm_sqrt_pd(v.v); }
inline V select(M m, V a, V b) { return _mm_or_pd(_mm_and_pd(m.v, a.v), _mm_andnot_pd(m.v, b.v)); }
inline M gt(V a, V b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
inline M lt(V a, V b) { return {_mm_cmplt_pd(a.v, b.v)}; }
inline M eq(V a, V b) { return {_mm_cmpeq_pd(a.v, b.v)}; }
inline M both(M a, M b) { return {_mm_and_pd(a.v, b.v)}; }
inline M butNot(M a, M b) { return {_mm_andnot_pd(b.v, a.v)}; }
inline bool any(M m) { return _mm_movemask_pd(m.v) != 0; }
inline bool all(M m) { return _mm_movemask_pd(m.v) == 3; }
inline M firstLanes(int count) { return lt(_mm_set_pd(1.0, 0.0), V(static_cast<double>(count))); }
inline double lane0(V v) { return _mm_cvtsd_f64(v.v); }
inline double lastLane(V v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v.v, v.v)); }
// The last lane of `before`, then the lanes of `v` but its last.
inline V shiftIn(V before, V v) { return _mm_shuffle_pd(before.v, v.v, 0x1); }

inline void lookup(V t, const double (*table)[2], V &h, V &l)
{
    const __m128i j = _mm_and_si128(_mm_castpd_si128(t.v), _mm_set1_epi64x(63));
    const __m128d p0 = _mm_load_pd(table[_mm_cvtsi128_si64(j)]);
    const __m128d p1 = _mm_load_pd(table[_mm_cvtsi128_si64(_mm_unpackhi_epi64(j, j))]);
    h = _mm_unpacklo_pd(p0, p1);
    l = _mm_unpackhi_pd(p0, p1);
}
inline void powersOfTwo(V t, V &s1, V &s2)
{
    const __m128i m = _mm_srai_epi32(_mm_castpd_si128(t.v), 6);  // low halves: floor(k/64)
    const __m128i m1 = _mm_srai_epi32(m, 1), m2 = _mm_sub_epi32(m, m1);
    const __m128i bias = _mm_set1_epi32(1023);  // the high halves are shifted out below
    s1 = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi32(m1, bias), 52));
    s2 = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi32(m2, bias), 52));
}
// max and min return their second operand when one is NaN: x, so NaN stays.
inline V clampKeepNaN(V x, V lo, V hi) { return _mm_min_pd(hi.v, _mm_max_pd(lo.v, x.v)); }

#elif RING_LANES == 2 && RING_TARGET_AARCH64

struct V {
    float64x2_t v;
    V() = default;
    V(float64x2_t x) : v(x) {}
    V(double x) : v(vdupq_n_f64(x)) {}
};
struct M {
    uint64x2_t v;
};
enum { LANES = 2 };

// IEEE add, subtract, multiply, divide, negate and square root: never a fused multiply-add.
inline V operator+(V a, V b) { return vaddq_f64(a.v, b.v); }
inline V operator-(V a, V b) { return vsubq_f64(a.v, b.v); }
inline V operator*(V a, V b) { return vmulq_f64(a.v, b.v); }
inline V operator/(V a, V b) { return vdivq_f64(a.v, b.v); }
inline V operator-(V a) { return vnegq_f64(a.v); }
inline V load(const double *p) { return vld1q_f64(p); }
inline void store(double *p, V v) { vst1q_f64(p, v.v); }
inline V root(V v) { return vsqrtq_f64(v.v); }
inline V select(M m, V a, V b) { return vbslq_f64(m.v, a.v, b.v); }
inline M gt(V a, V b) { return {vcgtq_f64(a.v, b.v)}; }
inline M lt(V a, V b) { return {vcltq_f64(a.v, b.v)}; }
inline M eq(V a, V b) { return {vceqq_f64(a.v, b.v)}; }
inline M both(M a, M b) { return {vandq_u64(a.v, b.v)}; }
inline M butNot(M a, M b) { return {vbicq_u64(a.v, b.v)}; }
inline bool any(M m) { return (vgetq_lane_u64(m.v, 0) | vgetq_lane_u64(m.v, 1)) != 0; }
inline bool all(M m) { return (vgetq_lane_u64(m.v, 0) & vgetq_lane_u64(m.v, 1)) != 0; }
inline M firstLanes(int count)
{
    const double index[2] = {0.0, 1.0};
    return lt(vld1q_f64(index), V(static_cast<double>(count)));
}
inline double lane0(V v) { return vgetq_lane_f64(v.v, 0); }
inline double lastLane(V v) { return vgetq_lane_f64(v.v, 1); }
// The last lane of `before`, then the lanes of `v` but its last.
inline V shiftIn(V before, V v) { return vextq_f64(before.v, v.v, 1); }

inline void lookup(V t, const double (*table)[2], V &h, V &l)
{
    const uint64x2_t j = vandq_u64(vreinterpretq_u64_f64(t.v), vdupq_n_u64(63));
    const float64x2_t p0 = vld1q_f64(table[vgetq_lane_u64(j, 0)]);
    const float64x2_t p1 = vld1q_f64(table[vgetq_lane_u64(j, 1)]);
    h = vzip1q_f64(p0, p1);
    l = vzip2q_f64(p0, p1);
}
inline void powersOfTwo(V t, V &s1, V &s2)
{
    // floor(k/64) from the low 32 bits of each pattern, sign-extended: shifted to the top
    // and back, arithmetically.
    const int64x2_t m = vshrq_n_s64(vshlq_n_s64(vreinterpretq_s64_f64(t.v), 32), 32 + 6);
    const int64x2_t m1 = vshrq_n_s64(m, 1), m2 = vsubq_s64(m, m1);
    const int64x2_t bias = vdupq_n_s64(1023);
    s1 = vreinterpretq_f64_s64(vshlq_n_s64(vaddq_s64(m1, bias), 52));
    s2 = vreinterpretq_f64_s64(vshlq_n_s64(vaddq_s64(m2, bias), 52));
}
// Two comparisons, as the scalar lanes do: NaN compares false and stays as it is.
inline V clampKeepNaN(V x, V lo, V hi)
{
    x = select(lt(x, lo), lo, x);
    return select(gt(x, hi), hi, x);
}

#elif RING_LANES == 4

struct V {
    __m256d v;
    V() = default;
    V(__m256d x) : v(x) {}
    V(double x) : v(_mm256_set1_pd(x)) {}
};
struct M {
    __m256d v;
};
enum { LANES = 4 };

inline V operator+(V a, V b) { return _mm256_add_pd(a.v, b.v); }
inline V operator-(V a, V b) { return _mm256_sub_pd(a.v, b.v); }
inline V operator*(V a, V b) { return _mm256_mul_pd(a.v, b.v); }
inline V operator/(V a, V b) { return _mm256_div_pd(a.v, b.v); }
inline V operator-(V a) { return _mm256_xor_pd(a.v, _mm256_set1_pd(-0.0)); }
inline V load(const double *p) { return _mm256_loadu_pd(p); }
inline void store(double *p, V v) { _mm256_storeu_pd(p, v.v); }
inline V root(V v) { return _mm256_sqrt_pd(v.v); }
inline V select(M m, V a, V b) { return _mm256_blendv_pd(b.v, a.v, m.v); }
inline M gt(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
inline M lt(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
inline M eq(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
inline M both(M a, M b) { return {_mm256_and_pd(a.v, b.v)}; }
inline M butNot(M a, M b) { return {_mm256_andnot_pd(b.v, a.v)}; }
inline bool any(M m) { return _mm256_movemask_pd(m.v) != 0; }
inline bool all(M m) { return _mm256_movemask_pd(m.v) == 15; }
inline M firstLanes(int count)
{
    return lt(_mm256_set_pd(3.0, 2.0, 1.0, 0.0), V(static_cast<double>(count)));
}
inline double lane0(V v) { return _mm256_cvtsd_f64(v.v); }
inline double lastLane(V v)
{
    const __m128d high = _mm256_extractf128_pd(v.v, 1);
    return _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
}
// The last lane of `before`, then the lanes of `v` but its last.
inline V shiftIn(V before, V v)
{
    return _mm256_shuffle_pd(_mm256_permute2f128_pd(before.v, v.v, 0x21), v.v, 0x5);
}

inline void lookup(V t, const double (*table)[2], V &h, V &l)
{
    // The pairs' byte offsets, 16 * j, formed in the vector register.
    const __m256i offset = _mm256_and_si256(_mm256_slli_epi64(_mm256_castpd_si256(t.v), 4), _mm256_set1_epi64x(63 << 4));
    const __m128i o01 = _mm256_castsi256_si128(offset), o23 = _mm256_extracti128_si256(offset, 1);
    const char *base = reinterpret_cast<const char *>(table);
    const __m256d a = _mm256_insertf128_pd(
        _mm256_castpd128_pd256(_mm_load_pd(reinterpret_cast<const double *>(base + _mm_cvtsi128_si64(o01)))),
        _mm_load_pd(reinterpret_cast<const double *>(base + _mm_cvtsi128_si64(o23))), 1);  // h0 l0 h2 l2
    const __m256d b = _mm256_insertf128_pd(
        _mm256_castpd128_pd256(_mm_load_pd(reinterpret_cast<const double *>(base + _mm_extract_epi64(o01, 1)))),
        _mm_load_pd(reinterpret_cast<const double *>(base + _mm_extract_epi64(o23, 1))), 1);  // h1 l1 h3 l3
    h = _mm256_unpacklo_pd(a, b);
    l = _mm256_unpackhi_pd(a, b);
}
// m1 = floor(k/128) from the low halves, 2^m1 by its exponent field, and 2^m2 = 2^m1 times 2
// when m = floor(k/64) is odd (m2 = m - m1 = m1 + (m & 1)): bit 6 of k moved to the exponent
// field's lowest bit.
inline void powersOfTwo(V t, V &s1, V &s2)
{
    const __m256i bits = _mm256_castpd_si256(t.v);
    const __m256i m1 = _mm256_srai_epi32(bits, 7);  // low halves: floor(k/128); the high halves are shifted out below
    const __m256i e1 = _mm256_slli_epi64(_mm256_add_epi32(m1, _mm256_set1_epi32(1023)), 52);
    s1 = _mm256_castsi256_pd(e1);
    s2 = _mm256_castsi256_pd(_mm256_add_epi64(e1, _mm256_and_si256(_mm256_slli_epi64(bits, 46), _mm256_set1_epi64x(1LL << 52))));
}
// max and min return their second operand when one is NaN: x, so NaN stays.
inline V clampKeepNaN(V x, V lo, V hi) { return _mm256_min_pd(hi.v, _mm256_max_pd(lo.v, x.v)); }

#else
#error "RING_LANES must be 1, 2 (on x86-64 or aarch64) or 4 (on x86-64)"
#endif

// Shared by every width: finiteness as an arithmetic test (v - v is 0 for a finite v and
// NaN for an infinite or NaN one).
inline M finite(V v) { return eq(v - v, V(0.0)); }
