// Reads the probe's detail lines ("c ARG FUNCTION RESULT", hex bits) and
// counts the results that are not sin or cos of ARG correctly rounded to
// nearest, as MPFR computes it with 200 bits.
//
//   libm-probe detail SITE FRAME | correct-rounding
#include <mpfr.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main()
{
    mpfr_t x, y;
    mpfr_init2(x, 53);
    mpfr_init2(y, 200);
    char line[256], function[8];
    long calls = 0, wrong = 0;
    while (std::fgets(line, sizeof line, stdin)) {
        uint64_t argument, result;
        if (std::sscanf(line, "c %" SCNx64 " %7s %" SCNx64, &argument, function, &result) != 3)
            continue;
        double a, r;
        std::memcpy(&a, &argument, sizeof a);
        std::memcpy(&r, &result, sizeof r);
        mpfr_set_d(x, a, MPFR_RNDN);
        if (std::strcmp(function, "sin") == 0)
            mpfr_sin(y, x, MPFR_RNDN);
        else
            mpfr_cos(y, x, MPFR_RNDN);
        const double rounded = mpfr_get_d(y, MPFR_RNDN);
        ++calls;
        if (std::memcmp(&rounded, &r, sizeof r) != 0)
            ++wrong;
    }
    std::printf("%ld calls, %ld not correctly rounded\n", calls, wrong);
    mpfr_clear(x);
    mpfr_clear(y);
    return 0;
}
