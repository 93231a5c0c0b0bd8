// A deterministic Arabic text of the same shape as the Spanish one (bench/SpanishText.h): one
// paragraph a line, 35 to 65 words each from a fixed word list, a comma now and then and a full
// stop at the end, by the same generator, so right-to-left layout is timed on text laid out like
// the Latin text beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nolvar::bench {

inline std::string arabicText(int lines)
{
    const std::vector<std::string> words = {
        "في", "من", "على", "إلى", "أن", "هذا", "التي", "الذي", "كان", "عن", "مع", "هذه", "بين", "كل",
        "بعد", "قبل", "حتى", "أو", "ثم", "لقد", "الكتاب", "المدينة", "الجبل", "النهر", "البحر", "المكتبة",
        "الجامعة", "المعلومات", "التعليم", "الحكومة", "الاقتصاد", "السياسة", "المجتمع", "التنمية",
        "المشروع", "الموسيقى", "الهاتف", "الحاسوب", "الشجرة", "القلم", "الحديقة", "الشاحنة", "الطفل",
        "الصباح", "القلب", "الأغنية", "سريع", "سهل", "صعب", "مفيد", "أيضا", "هنا", "هناك", "ربما", "فقط",
        "بينما", "منذ", "حسب", "أين", "جدا", "سنوات", "كانت"};
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 520);
    for (int p = 0; p < lines; ++p) {
        const int n = 35 + static_cast<int>(next() % 31);
        for (int w = 0; w < n; ++w) {
            text += words[next() % words.size()];
            text += w + 1 == n ? "." : (next() % 9 == 0 ? "، " : " ");
        }
        text += '\n';
    }
    return text;
}

} // namespace nolvar::bench
