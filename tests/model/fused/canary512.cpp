// Built for AVX-512F with contraction on, so that it holds a fused multiply-add on 512-bit
// registers: shows that the check of the model's code (check.cmake) finds that form too.
// GCC's and Clang's vectors of eight doubles (the check runs with those compilers alone).
#if defined(__GNUC__)
typedef double Doubles8 __attribute__((vector_size(64)));
Doubles8 fusedCanary512(Doubles8 a, Doubles8 b, Doubles8 c) { return a * b + c; }
#endif
