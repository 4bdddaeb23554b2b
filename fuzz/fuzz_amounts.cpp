// Typed amounts and their display: any text is read as a finite number or
// refused, and any double, NaN and infinities included, is formatted with
// every pattern kind without reading past its digits.
#include "frame/rules/Amounts.h"
#include "frame/rules/FormatFloat.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace qw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int decimals : {-1, 0, 2, 4}) {
        const std::optional<double> v = TryParseAmountText(text, decimals);
        if (v && !std::isfinite(*v))
            std::abort();
        const double lenient = ParseAmountText(text, decimals);
        if (!std::isfinite(lenient))
            std::abort();
        (void)FormatAmount(std::max(decimals, 0), true, false, lenient);
    }
    if (!std::isfinite(StrToFloatDef(text, 0)))
        std::abort();
    if (size >= sizeof(double)) {
        double x = 0;
        std::memcpy(&x, data, sizeof x);
        static const char* patterns[] = {"#,##0.00", "###0.####", "0.000000", "0", "", "#,##0.00;(#,##0.00);\"-\""};
        for (const char* p : patterns)
            (void)FormatFloat(QString::fromLatin1(p), x);
        for (const int decimals : {0, 2, 4, 6})
            if (std::isfinite(x) && !std::isfinite(RoundAmount(decimals, x)))
                std::abort();
    }
    return 0;
}
