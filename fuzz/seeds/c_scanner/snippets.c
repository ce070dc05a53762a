// Mixes token-level cases: number suffixes, escapes, a line comment continued by a backslash, line
// markers and Microsoft keywords.
typedef unsigned long size_t;
struct S { int a : 3; char *p; } s = { 1, "x\ty\\\"" };
enum E { A, B = 0x1Fu, C } e;
// The longest-token rule splits x+++x into x ++ + x.
static inline int f(int x, ...) { return x+++x << 2 >>= 1 ? 'a' : L'\377'; }
int g(void) { float y = 1.5e3f + .5 + 1. + 08.5L + 1f; return (int)y; }
__attribute__((aligned(8))) const restrict int z = 123Ui64 + 0xFFi8 + 1Li8;
/* comment /* nested */ // line comment \
int after;
#pragma once
# 12 "other.c" 2
int marker_line;
__asm { mov eax, 1 } __declspec(dllimport) int w; int q[returnvalue];
try { } __finally { } __leave;
__ZANTHEK_forall __ZANTHEK_exists __builtin_offsetof(struct S, a);
