// Lanes of eight doubles for the AVX-512 variant: V holds an __m512d, M a mask of eight lanes
// in an opmask (__mmask8), and each operation the lane kernel uses is one AVX-512F
// instruction or a short sequence of them, one IEEE operation per lane. AVX-512F alone, the
// foundation every AVX-512 CPU has: no instruction of the DQ, BW, VL or later subsets (the
// masks are combined as plain integers, the sign flipped with an integer exclusive or).
// Included by avx512.cpp alone, inside its namespace and its AVX-512 region, after
// <immintrin.h>.

struct V {
    __m512d v;
    V() = default;
    V(__m512d x) : v(x) {}
    V(double x) : v(_mm512_set1_pd(x)) {}
};
struct M {
    __mmask8 m;
};
enum { LANES = 8 };

inline V operator+(V a, V b) { return _mm512_add_pd(a.v, b.v); }
inline V operator-(V a, V b) { return _mm512_sub_pd(a.v, b.v); }
inline V operator*(V a, V b) { return _mm512_mul_pd(a.v, b.v); }
inline V operator/(V a, V b) { return _mm512_div_pd(a.v, b.v); }
inline V operator-(V a)
{
    const __m512i sign = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a.v), sign));
}
inline V load(const double *p) { return _mm512_loadu_pd(p); }
inline void store(double *p, V v) { _mm512_storeu_pd(p, v.v); }
inline V root(V v) { return _mm512_sqrt_pd(v.v); }
inline V select(M m, V a, V b) { return _mm512_mask_blend_pd(m.m, b.v, a.v); }
inline M gt(V a, V b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ)}; }
inline M lt(V a, V b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline M eq(V a, V b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)}; }
inline M both(M a, M b) { return {static_cast<__mmask8>(a.m & b.m)}; }
inline M butNot(M a, M b) { return {static_cast<__mmask8>(a.m & ~b.m)}; }
inline bool any(M m) { return m.m != 0; }
inline bool all(M m) { return m.m == 0xff; }
inline M firstLanes(int count)
{
    return {static_cast<__mmask8>(count <= 0 ? 0u : count >= LANES ? 0xffu : (1u << count) - 1u)};
}
inline double lane0(V v) { return _mm_cvtsd_f64(_mm512_castpd512_pd128(v.v)); }
inline double lastLane(V v)
{
    return _mm_cvtsd_f64(_mm512_castpd512_pd128(_mm512_permutexvar_pd(_mm512_set1_epi64(LANES - 1), v.v)));
}
// valignq: the sixteen lanes v:before, shifted down by seven.
inline V shiftIn(V before, V v)
{
    return _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(v.v), _mm512_castpd_si512(before.v), 7));
}

// Each lane's pair j by a load of its own: the byte offsets 16 j stored once, the pairs of
// the even lanes and of the odd lanes assembled, then split into the high and low parts.
inline __m256d pairsOf(const char *base, const long long *offset, int first)
{
    const __m128d low = _mm_load_pd(reinterpret_cast<const double *>(base + offset[first]));
    const __m128d high = _mm_load_pd(reinterpret_cast<const double *>(base + offset[first + 2]));
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
}
inline void lookup(V t, const double (*table)[2], V &h, V &l)
{
    alignas(64) long long offset[LANES];
    _mm512_store_si512(offset, _mm512_and_si512(_mm512_slli_epi64(_mm512_castpd_si512(t.v), 4), _mm512_set1_epi64(63 << 4)));
    const char *base = reinterpret_cast<const char *>(table);
    const __m512d even = _mm512_insertf64x4(_mm512_castpd256_pd512(pairsOf(base, offset, 0)), pairsOf(base, offset, 4), 1);
    const __m512d odd = _mm512_insertf64x4(_mm512_castpd256_pd512(pairsOf(base, offset, 1)), pairsOf(base, offset, 5), 1);
    h = _mm512_unpacklo_pd(even, odd);
    l = _mm512_unpackhi_pd(even, odd);
}
// As the AVX2 lanes form them: m1 = floor(k/128) from the low halves, 2^m1 by its exponent
// field, and 2^m2 = 2^m1 times 2 when m = floor(k/64) is odd (bit 6 of k moved to the
// exponent field's lowest bit).
inline void powersOfTwo(V t, V &s1, V &s2)
{
    const __m512i bits = _mm512_castpd_si512(t.v);
    const __m512i m1 = _mm512_srai_epi32(bits, 7);  // low halves: floor(k/128); the high halves are shifted out below
    const __m512i e1 = _mm512_slli_epi64(_mm512_add_epi32(m1, _mm512_set1_epi32(1023)), 52);
    s1 = _mm512_castsi512_pd(e1);
    s2 = _mm512_castsi512_pd(_mm512_add_epi64(e1, _mm512_and_si512(_mm512_slli_epi64(bits, 46), _mm512_set1_epi64(1LL << 52))));
}
// max and min return their second operand when one is NaN: x, so NaN stays.
inline V clampKeepNaN(V x, V lo, V hi) { return _mm512_min_pd(hi.v, _mm512_max_pd(lo.v, x.v)); }
