#pragma once
// The toolkit's one source of randomness, and the permutations of 0..n-1.

#include "_zx4_basic.h"

// A random int in [a, b] for 0 <= a <= b, and a for the empty range b = a - 1.
// Draws from the C library's rand(), which is seeded once per process at the
// first call with one of the seeds 1..100 taken from the time in seconds; a
// program that seeds rand() itself afterwards fixes the sequence. Whatever
// the library's RAND_MAX, the value stays in range. O(1).
int random_int(int a, int b);

// 0 for n = 0 (not 1), 1 for n = 1 and for every negative n, else n!;
// INT_MAX once n! leaves the int range (n > 12). O(n).
int factorial(int n);

// factorial(n) lists, the k-th holding the k-th permutation of 0..n-1 in
// lexicographic order (entry 0 the identity); none for n = 0, one empty list
// for a negative n. n above 12 is fatal (the count leaves the int range).
// O(n * n!) (the next-permutation step).
kit::array<list<int>> all_permutations(int n);
