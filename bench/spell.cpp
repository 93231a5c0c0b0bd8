// `nolvar-cli spell big.txt --json` beside `hunspell -d es_ES -l big.txt` on the same generated
// Spanish text in the same run: 1,000,000 words in 20,000 lines drawn with a fixed seed from
// the lexicon's word tables and generated forms, sentences capitalised, with about 100 planted
// misspellings (one edit from a listed word). Each tool's count of misspellings is printed.
// Target: at least 10 times faster by CPU end to end, the lexicon's build included. The same
// two commands then run on real prose: the lines of the Debian Reference (below) none of whose
// words hunspell reports, copied as many times (up to 8) as keep the checker's reports below
// the 2,000 words after which the spell command stops checking, so that both do the same work
// (a text with more, such as the manual pages, would have the checker stop while hunspell reads
// on) on a text where start-up weighs less. Its words are not all the checker's own, so unknown
// words, their suggestions and the affix rules cost what they cost on documents. Target: 10
// times there too. Then the short texts a writer checks most, side by side with hunspell -l, CPU
// time and peak memory of each: one word (start-up: the checker's lexicon is in the program,
// ready; target: no more CPU than hunspell), a one-page letter (LibreOffice's AutoText letters,
// below) and the first 50,000 words of the generated text; and the ratio on real prose with
// each one's start-up taken off. Then suggestions per second on the planted words beside
// `hunspell -d es_ES -a` (its dictionary load, measured on an empty input, taken off), and how
// often each one's suggestions hold the word a slip was made from (none, first, among six): on
// the planted words, and on slips of words the rules make of listed ones that hunspell accepts
// too (a verb with its pronouns, a prefixed word, an adverb in -mente, a plural). hunspell
// always runs in a UTF-8 locale: in the C locale it splits words at
// their accented letters, checking other words than the checker does.
//
// Last, on real Spanish texts of different kinds, the agreement with `hunspell -d es_ES` over
// the words the checker examines (two units or more, not capitalised, without digits):
//   - the manual pages of Debian's manpages-es (section 1, those fully translated: fewer than 2
//     in 1,000 words English function words), terse reference text;
//   - the Debian Reference of Debian's debian-reference-es, a guide in running prose, its
//     paragraphs that are translated (the same test on each paragraph);
//   - business letters, those of LibreOffice's Spanish AutoText (bench/data, MPL-2.0);
//   - short notes on family, friendship, feelings and life, the sayings of Debian's fortunes-es
//     (read where the package installs them; their texts are presumed public domain);
//   - a translated narrative, the Spanish dialogue and story of three campaigns of Debian's
//     wesnoth-1.16-ei, -dm and -sof (GPL-2+), not those the word tables' narrative list was
//     gathered from;
//   - plain descriptions of things, the help texts (messages of 12 words or more) of Debian's
//     freeciv-data catalogue (GPL-2+): buildings, units, terrain, governments.
// For each: the false-alarm share (words reported although hunspell accepts them; target: at
// most 1 % of checked words) and the share of hunspell's misspellings that the checker accepts
// (goal: no more than before the word tables grew, 1.54 % and 2.34 %; most of those it accepts,
// such as recursivamente, reutilizable or preprocesador, are correct words that hunspell lacks).
//
//   bench_spell [rounds]   (default 3; tool and peer alternate, medians printed)
//   bench_spell --texts    (only the lexicon's figures and the two real texts)
//   bench_spell --list     (as --texts, and each text's words that hunspell reports and the
//                           checker accepts, with their counts, the most frequent first)
//   bench_spell --short    (only the lexicon's figures and the short texts)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchRun.h"
#include "bench/GettextCatalog.h"
#include "bench/SideBySide.h"
#include "core/Ascii.h"
#include "core/Unicode.h"
#include "spell/Inflection.h"
#include "spell/Lexicon.h"
#include "spell/SpellLetters.h"
#include "spell/SpellCheck.h"
#include "spell/WordTables.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

using namespace nolvar;

namespace {

struct Timed {
    double ms = 0;
    double cpuMs = 0; // the child's user and system time: on a loaded machine, wall time says
                      // as much about the other processes
    std::string out;
    bool ok = false;
};

// Runs a program with stdin from `input` (or /dev/null) and captures its standard output.
Timed run(const std::vector<std::string>& argv, const std::string& input = "/dev/null") {
    const std::string outFile = input + ".out";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(null, 2);
        setenv("LC_ALL", "C.UTF-8", 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Timed t;
    t.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto millis = [](const timeval& v) { return static_cast<double>(v.tv_sec) * 1e3 + static_cast<double>(v.tv_usec) / 1e3; };
    t.cpuMs = millis(usage.ru_utime) + millis(usage.ru_stime);
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    t.out = test::readFile(outFile);
    return t;
}

std::size_t countOf(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(needle, at)) != std::string::npos; at += needle.size()) ++n;
    return n;
}

std::size_t countWords(const std::string& text) {
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string word; in >> word;) ++n;
    return n;
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every listed word and generated form of the first rule set's tables.
std::vector<std::u16string> wordPool() {
    const spell::WordTables& t = spell::wordTables();
    std::vector<std::u16string> pool;
    for (auto table : {t.invariableWords, t.irregularForms, t.frequentWords, t.frequentWords, t.frequentWords})
        for (auto w : table) pool.emplace_back(w);
    for (auto table : {t.nouns, t.extraNouns, t.numberTimeNouns})
        for (auto w : table) {
            pool.emplace_back(w);
            pool.push_back(spell::pluralOf(w, 0));
        }
    for (auto w : t.adjectives)
        for (auto& f : spell::adjectiveForms(w, 0)) pool.push_back(std::move(f));
    for (auto table : {t.arVerbs, t.erVerbs, t.irVerbs})
        for (auto w : table) spell::conjugateVerb(w, u"", 0, pool, nullptr);
    return pool;
}

std::u16string capitalised(std::u16string w) {
    if (!w.empty()) w[0] = static_cast<char16_t>(core::toUpperUnit(w[0]));
    return w;
}

bool mostlySpanish(const std::string& text) {
    std::size_t words = 0, english = 0;
    const std::u16string u = core::utf8ToUtf16(text);
    for (const auto& span : spell::tokenizeWords(u)) {
        ++words;
        const std::string w = core::asciiLower(core::utf16ToUtf8(spell::wordFromSpan(u, span)));
        for (const char* e : {"the", "is", "are", "of", "and", "to", "this", "with", "for", "be"})
            if (w == e) ++english;
    }
    return words > 0 && english * 1000 < 2 * words;
}

std::string commandOutput(const std::string& command) {
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// The text of each fully translated page of manpages-es, section 1, rendered by man.
std::string manualPagesText() {
    const std::filesystem::path folder = "/usr/share/man/es/man1";
    std::error_code error;
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    std::string all;
    for (const std::string& page : pages) {
        const std::string text = commandOutput("MANWIDTH=80 man -l '" + page + "' 2>/dev/null | col -b");
        if (mostlySpanish(text)) all += text + "\n";
    }
    return all;
}

// The translated paragraphs (blocks between blank lines) of the Spanish Debian Reference.
std::string debianReferenceText() {
    const std::string text = commandOutput("zcat /usr/share/debian-reference/debian-reference.es.txt.gz 2>/dev/null");
    std::string all, block;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            block += line + "\n";
            continue;
        }
        if (mostlySpanish(block)) all += block + "\n";
        block.clear();
    }
    if (mostlySpanish(block)) all += block;
    return all;
}

// Over the words the checker examines: how often it and hunspell disagree each way.
struct Agreement {
    std::size_t checked = 0;       // words of two units or more, not capitalised, without digits
    std::size_t reported = 0;      // by the checker
    std::size_t falseAlarms = 0;   // reported, yet hunspell accepts them
    std::size_t peerRejected = 0;  // hunspell's misspellings
    std::size_t peerRejectedAccepted = 0; // of which the checker accepts
    std::map<std::string, std::size_t> acceptedPeerRejected; // those words, with their counts
};

Agreement agreementWithHunspell(const spell::SpellChecker& checker, const std::string& text, const std::string& folder) {
    Agreement a;
    const std::u16string u = core::utf8ToUtf16(text);
    std::vector<std::pair<std::string, bool>> words; // the word, reported by the checker
    std::string list;
    for (const auto& span : spell::tokenizeWords(u)) {
        const std::u16string w = spell::wordFromSpan(u, span);
        if (w.size() < 2 || spell::spellIsUpper(core::codePointAt(w, 0)) ||
            std::any_of(w.begin(), w.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
            continue;
        words.emplace_back(core::utf16ToUtf8(w), checker.checkWord(w, nullptr).has_value());
        list += words.back().first + "\n";
    }
    const std::string file = folder + "/checked.txt";
    test::writeFile(file, list);
    const Timed peer = run({"hunspell", "-d", "es_ES", "-l", file});
    std::set<std::string> rejected;
    std::istringstream lines(peer.out);
    for (std::string line; std::getline(lines, line);) rejected.insert(line);
    for (const auto& [word, reported] : words) {
        const bool peerRejects = rejected.contains(word);
        ++a.checked;
        a.reported += reported;
        a.falseAlarms += reported && !peerRejects;
        a.peerRejected += peerRejects;
        a.peerRejectedAccepted += peerRejects && !reported;
        if (peerRejects && !reported) ++a.acceptedPeerRejected[word];
    }
    return a;
}

double percent(std::size_t part, std::size_t whole) {
    return 100.0 * static_cast<double>(part) / static_cast<double>(std::max<std::size_t>(1, whole));
}

void printWordCounts(const std::map<std::string, std::size_t>& counts) {
    std::vector<std::pair<std::size_t, std::string>> byCount;
    for (const auto& [word, n] : counts) byCount.emplace_back(n, word);
    std::stable_sort(byCount.begin(), byCount.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [n, word] : byCount) std::printf("  %6zu  %s\n", n, word.c_str());
}

void printAgreement(const char* name, const std::string& text, const spell::SpellChecker& checker, const std::string& folder,
                    bool listWords) {
    if (text.empty()) {
        std::printf("\n%s: not installed (bash tools/setup.sh bench installs it)\n", name);
        return;
    }
    const Agreement a = agreementWithHunspell(checker, text, folder);
    std::printf("\nreal text: %s (%.1f MB, %zu checked words)\n", name, static_cast<double>(text.size()) / 1e6, a.checked);
    std::printf("%-44s %10zu\n", "words reported by the checker", a.reported);
    std::printf("%-44s %10zu  %5.2f %% of checked words (target: at most 1 %%)\n", "of which hunspell -d es_ES accepts",
                a.falseAlarms, percent(a.falseAlarms, a.checked));
    std::printf("%-44s %10zu\n", "words hunspell -d es_ES reports", a.peerRejected);
    std::printf("%-44s %10zu  %5.2f %% of them\n", "of which the checker accepts", a.peerRejectedAccepted,
                percent(a.peerRejectedAccepted, a.peerRejected));
    if (listWords) printWordCounts(a.acceptedPeerRejected);
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long residentKiB() {
    const std::string status = test::readFile("/proc/self/status");
    const std::size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

// Opens the first rule set's lexicon in this process (nothing has opened it yet), then builds it
// from the tables as spell_lexicon_builder does: CPU time and the resident memory each added.
void printLexiconBuild() {
    long before = residentKiB();
    double start = cpuSeconds();
    const auto lexicon = spell::Lexicon::shared(0);
    double seconds = cpuSeconds() - start;
    std::printf("lexicon: %zu forms, ready in %.1f ms of CPU, %.1f MB resident\n", lexicon->size(), seconds * 1e3,
                static_cast<double>(residentKiB() - before) / 1024.0);
    before = residentKiB();
    start = cpuSeconds();
    const spell::Lexicon built(0);
    seconds = cpuSeconds() - start;
    std::printf("(built from the tables at build time: %.0f ms of CPU, %.1f MB resident)\n", seconds * 1e3,
                static_cast<double>(residentKiB() - before) / 1024.0);
}

// The first `words` words of `text`, whole lines.
std::string firstWords(const std::string& text, std::size_t words) {
    std::istringstream lines(text);
    std::string out;
    std::size_t n = 0;
    for (std::string line; n < words && std::getline(lines, line);) {
        std::istringstream in(line);
        std::string kept;
        for (std::string word; n < words && in >> word; ++n) kept += (kept.empty() ? "" : " ") + word;
        out += kept + "\n";
    }
    return out;
}

// One text of the short-text table, checked by each program `rounds` times, alternating.
struct ShortText {
    const char* label;
    std::string file;
    bench::Series tool, peer;
};

// One word, the letter and the first 50,000 words of `generated`, each checked by each program
// at least five times, alternating.
std::vector<ShortText> measureShortTexts(const std::string& letter, const std::string& generated,
                                         const test::ScratchFolder& dir, int rounds) {
    std::vector<ShortText> texts = {{"one word", dir.file("one.txt"), {}, {}},
                                    {"one-page letter", dir.file("page.txt"), {}, {}},
                                    {"50,000 words", dir.file("fifty.txt"), {}, {}}};
    test::writeFile(texts[0].file, "hola\n");
    test::writeFile(texts[1].file, letter);
    test::writeFile(texts[2].file, firstWords(generated, 50000));
    for (ShortText& t : texts)
        for (int r = 0; r < std::max(rounds, 5); ++r) {
            t.tool.add(bench::runProgram({test::cliPath(), "spell", t.file}, dir.path()));
            t.peer.add(bench::runProgram({"env", "LC_ALL=C.UTF-8", "hunspell", "-d", "es_ES", "-l", t.file}, dir.path()));
        }
    return texts;
}

void printLoad(int rounds) {
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("load average %.2f %.2f %.2f; median of %d rounds\n", load[0], load[1], load[2], rounds);
}

void printShortTexts(const std::vector<ShortText>& texts, const std::string& letter, int rounds) {
    std::printf("short texts, median of %d runs (the letter: LibreOffice's Spanish AutoText letters, %zu words; "
                "the 50,000 words: the first of the generated text)\n", std::max(rounds, 5), countWords(letter));
    std::printf("%-36s %24s %24s\n", "", "nolvar-cli spell", "hunspell -d es_ES -l");
    std::printf("%-36s %12s %11s %12s %11s\n", "", "CPU ms", "peak MB", "CPU ms", "peak MB");
    for (const ShortText& t : texts) {
        if (!t.tool.measured() || !t.peer.measured()) {
            std::printf("%-36s failed: %s%s\n", t.label, t.tool.firstError.c_str(), t.peer.firstError.c_str());
            continue;
        }
        std::printf("%-36s %12.1f %11.1f %12.1f %11.1f\n", t.label, t.tool.cpuMs(), t.tool.peak(), t.peer.cpuMs(),
                    t.peer.peak());
    }
    if (!texts.empty() && texts[0].tool.measured() && texts[0].peer.measured())
        std::printf("one word: %.2fx hunspell's CPU (target: at most 1)\n", texts[0].tool.cpuMs() / texts[0].peer.cpuMs());
}


// The lines of the Debian Reference (all of it, translated or not) none of whose words hunspell
// reports: prose on which the checker reports only its false alarms.
std::string acceptedProse(const std::string& folder) {
    const std::string all = folder + "/reference.txt";
    test::writeFile(all, commandOutput("zcat /usr/share/debian-reference/debian-reference.es.txt.gz 2>/dev/null"));
    const Timed flagged = run({"hunspell", "-d", "es_ES", "-L", all});
    std::set<std::string> rejected;
    std::istringstream flaggedLines(flagged.out);
    for (std::string line; std::getline(flaggedLines, line);) rejected.insert(line);
    std::string prose;
    std::istringstream lines(test::readFile(all));
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos && !rejected.contains(line)) prose += line + "\n";
    return prose;
}

// The letters kept beside this benchmark, without their comment lines.
std::string lettersText() {
    std::string text;
    std::istringstream lines(test::readFile(NOLVAR_SOURCE_DIR "/bench/data/cartas-autotexto-libreoffice.txt"));
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with('#')) text += line + "\n";
    return text;
}

// The sayings of four everyday topics of fortunes-es, without the lines that name their authors.
std::string notesText() {
    std::string text;
    for (const char* topic : {"familia", "amistad", "sentimientos", "vida"}) {
        std::istringstream lines(test::readFile(std::string("/usr/share/games/fortunes/es/") + topic + ".fortunes.u8"));
        for (std::string line; std::getline(lines, line);)
            if (line != "%" && line.find("-- ") == std::string::npos) text += line + "\n";
    }
    return text;
}

// The Spanish story and dialogue of three campaigns.
std::string narrativeText() {
    std::string text;
    for (const char* campaign : {"ei", "dm", "sof"})
        text += bench::catalogueText(std::string("/usr/share/games/wesnoth/1.16/locale/es/LC_MESSAGES/wesnoth-") +
                                     campaign + ".mo");
    return text;
}

// The help texts of the Spanish catalogue: its messages of 12 words or more.
std::string descriptionsText() {
    std::string text;
    std::istringstream lines(bench::catalogueText("/usr/share/locale/es/LC_MESSAGES/freeciv-core.mo"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        if (std::distance(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()) >= 12)
            text += line + "\n";
    }
    return text;
}

struct RealTexts {
    std::string manualPages = manualPagesText();
    std::string debianReference = debianReferenceText();
    std::string letters = lettersText();
    std::string notes = notesText();
    std::string narrative = narrativeText();
    std::string descriptions = descriptionsText();
};

void printRealTexts(const RealTexts& texts, const spell::SpellChecker& checker, const std::string& folder,
                    bool listWords = false) {
    printAgreement("manpages-es, section 1, fully translated pages", texts.manualPages, checker, folder, listWords);
    printAgreement("debian-reference-es, translated paragraphs", texts.debianReference, checker, folder, listWords);
    printAgreement("LibreOffice's Spanish AutoText letters", texts.letters, checker, folder, listWords);
    printAgreement("fortunes-es: family, friendship, feelings, life", texts.notes, checker, folder, listWords);
    printAgreement("wesnoth-1.16-ei, -dm, -sof: a translated narrative", texts.narrative, checker, folder, listWords);
    printAgreement("freeciv-data: descriptions of things", texts.descriptions, checker, folder, listWords);
}

struct PairTimes {
    std::vector<double> tool, peer, toolCpu, peerCpu;
    std::size_t toolCount = 0, peerCount = 0;
};

// `nolvar-cli spell file --json` and `hunspell -d es_ES -l file`, alternating, `rounds` times.
bool timeBoth(const std::string& file, int rounds, PairTimes& out) {
    const std::string cli = test::cliPath();
    for (int r = 0; r < rounds; ++r) {
        const Timed a = run({cli, "spell", file, "--json"});
        const Timed b = run({"hunspell", "-d", "es_ES", "-l", file});
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "a run failed on %s (nolvar-cli %d, hunspell %d)\n", file.c_str(), a.ok, b.ok);
            return false;
        }
        out.tool.push_back(a.ms);
        out.peer.push_back(b.ms);
        out.toolCpu.push_back(a.cpuMs);
        out.peerCpu.push_back(b.cpuMs);
        out.toolCount = countOf(a.out, "\"block\":");
        out.peerCount = lineCount(b.out);
    }
    return true;
}

void printSideBySide(const char* toolLabel, const char* peerLabel, const PairTimes& t) {
    std::printf("%-44s %10s %10s %14s\n", "", "ms", "CPU ms", "misspellings");
    std::printf("%-44s %10.1f %10.1f %14zu\n", toolLabel, median(t.tool), median(t.toolCpu), t.toolCount);
    std::printf("%-44s %10.1f %10.1f %14zu\n", peerLabel, median(t.peer), median(t.peerCpu), t.peerCount);
    std::printf("speed-up: %.1fx wall, %.1fx CPU (target: at least 10x)\n\n", median(t.peer) / median(t.tool),
                median(t.peerCpu) / median(t.toolCpu));
}

// A misspelling and the word it was made from.
struct Slip {
    std::u16string wrong;
    std::u16string intended;
};

// How well suggestions find the word a slip was made from.
struct SlipShares {
    std::size_t slips = 0, none = 0, first = 0, among = 0;
};

SlipShares checkerSlipShares(const spell::SpellChecker& checker, const std::vector<Slip>& slips) {
    SlipShares s;
    for (const Slip& slip : slips) {
        const std::vector<std::u16string> got = checker.suggest(slip.wrong, 6);
        ++s.slips;
        s.none += got.empty();
        s.first += !got.empty() && got.front() == slip.intended;
        s.among += std::find(got.begin(), got.end(), slip.intended) != got.end();
    }
    return s;
}

// The same from `hunspell -d es_ES -a`: "& word n offset: s1, s2, …", "# word offset" for none.
SlipShares hunspellSlipShares(const std::vector<Slip>& slips, const std::string& folder) {
    std::string input;
    for (const Slip& slip : slips) input += core::utf16ToUtf8(slip.wrong) + "\n";
    const std::string file = folder + "/slips.txt";
    test::writeFile(file, input);
    const Timed peer = run({"hunspell", "-d", "es_ES", "-a"}, file);
    std::map<std::string, std::vector<std::string>> suggested;
    std::istringstream lines(peer.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# ")) suggested[line.substr(2, line.find(' ', 2) - 2)];
        if (!line.starts_with("& ")) continue;
        std::vector<std::string>& list = suggested[line.substr(2, line.find(' ', 2) - 2)];
        std::istringstream items(line.substr(line.find(": ") + 2));
        for (std::string item; std::getline(items, item, ',');) list.push_back(item.substr(item.starts_with(' ')));
    }
    SlipShares s;
    for (const Slip& slip : slips) {
        const auto it = suggested.find(core::utf16ToUtf8(slip.wrong));
        if (it == suggested.end()) continue; // hunspell accepts it
        const std::string intended = core::utf16ToUtf8(slip.intended);
        ++s.slips;
        s.none += it->second.empty();
        s.first += !it->second.empty() && it->second.front() == intended;
        s.among += std::find(it->second.begin(), it->second.end(), intended) != it->second.end();
    }
    return s;
}

void printSlipShares(const char* label, const SlipShares& s) {
    std::printf("%-36s %6zu slips %6.1f %% none %6.1f %% first %6.1f %% among 6\n", label, s.slips,
                percent(s.none, s.slips), percent(s.first, s.slips), percent(s.among, s.slips));
}

// Words the rules make of listed ones and the lexicon does not hold (a verb with its pronouns, a
// prefixed word, an adverb in -mente, a plural) that hunspell accepts too, each with one letter
// replaced as the planted slips are, `count` of those the checker reports.
std::vector<Slip> madeFormSlips(const spell::SpellChecker& checker, const std::vector<std::u16string>& pool,
                                std::mt19937& rng, std::size_t count, const std::string& folder) {
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const std::u16string_view endings[] = {u"se", u"lo", u"la", u"los", u"las", u"le", u"nos", u"melo", u"mente", u"s", u"es"};
    const std::u16string_view prefixes[] = {u"des", u"re", u"in", u"im", u"pre", u"sobre", u"auto", u"contra", u"sub", u"inter"};
    std::set<std::u16string> made;
    for (std::size_t tries = 0; made.size() < 20 * count && tries < 2000 * count; ++tries) {
        const std::u16string& base = pool[pick(pool.size())];
        std::u16string m = pick(2) ? base + std::u16string(endings[pick(std::size(endings))])
                                   : std::u16string(prefixes[pick(std::size(prefixes))]) + base;
        if (m.size() >= 6 && !checker.lexicon().contains(m) && !checker.checkWord(m, nullptr)) made.insert(std::move(m));
    }
    std::string list;
    for (const auto& m : made) list += core::utf16ToUtf8(m) + "\n";
    const std::string file = folder + "/made.txt";
    test::writeFile(file, list);
    std::set<std::u16string> peerRejects;
    std::istringstream lines(run({"hunspell", "-d", "es_ES", "-l", file}).out);
    for (std::string line; std::getline(lines, line);) peerRejects.insert(core::utf8ToUtf16(line));
    std::vector<std::u16string> words;
    for (const auto& m : made)
        if (!peerRejects.contains(m)) words.push_back(m);
    std::vector<Slip> slips;
    std::set<std::u16string> seen;
    for (std::size_t tries = 0; !words.empty() && slips.size() < count && tries < 200 * count; ++tries) {
        const std::u16string& m = words[pick(words.size())];
        std::u16string wrong = m;
        wrong[1 + pick(m.size() - 2)] = u"abcdefghijklmnñopqrstuvwxyz"[pick(27)];
        if (!checker.checkWord(wrong, nullptr) || !seen.insert(wrong).second) continue;
        slips.push_back({wrong, m});
    }
    return slips;
}

} // namespace

int main(int argc, char** argv) {
    const bool listWords = argc > 1 && std::string(argv[1]) == "--list";
    const bool textsOnly = listWords || (argc > 1 && std::string(argv[1]) == "--texts");
    const bool shortOnly = argc > 1 && std::string(argv[1]) == "--short";
    const int rounds = argc > 1 && !textsOnly && !shortOnly ? std::max(1, std::atoi(argv[1])) : 3;
    test::ScratchFolder dir;
    printLexiconBuild();
    const spell::SpellChecker checker(0);
    if (textsOnly) {
        printRealTexts(RealTexts(), checker, dir.path().string(), listWords);
        return 0;
    }
    const std::vector<std::u16string> pool = wordPool();

    std::mt19937 rng(20261212);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    constexpr int kLines = 20000, kWordsPerLine = 50, kPlanted = 100;
    std::vector<std::u16string> planted;
    std::vector<Slip> plantedSlips;
    std::string text;
    text.reserve(8u << 20);
    for (int line = 0; line < kLines; ++line) {
        bool sentenceStart = true;
        for (int i = 0; i < kWordsPerLine; ++i) {
            std::u16string word = pool[pick(pool.size())];
            const bool plant = i > 0 && !sentenceStart && pick(kLines * kWordsPerLine / kPlanted) == 0;
            if (plant && word.size() >= 5) {
                std::u16string wrong = word;
                wrong[1 + pick(word.size() - 2)] = u"abcdefghijklmnñopqrstuvwxyz"[pick(27)];
                if (checker.checkWord(wrong, nullptr)) {
                    planted.push_back(wrong);
                    plantedSlips.push_back({wrong, word});
                    word = wrong;
                }
            }
            if (sentenceStart) word = capitalised(word);
            if (i > 0) text += ' ';
            text += core::utf16ToUtf8(word);
            sentenceStart = pick(12) == 0 || i + 1 == kWordsPerLine;
            if (sentenceStart) text += '.';
        }
        text += '\n';
    }
    const std::string big = dir.file("big.txt");
    test::writeFile(big, text);
    std::string plantedText;
    for (const auto& w : planted) plantedText += core::utf16ToUtf8(w) + "\n";
    const std::string plantedFile = dir.file("planted.txt");
    test::writeFile(plantedFile, plantedText);
    if (shortOnly) {
        printLoad(rounds);
        printShortTexts(measureShortTexts(lettersText(), text, dir, rounds), lettersText(), rounds);
        return 0;
    }
    const RealTexts texts;

    PairTimes own;
    if (!timeBoth(big, rounds, own)) return 1;
    // As many copies of the prose as keep the checker's reports under the spell command's limit.
    const std::string prose = acceptedProse(dir.path().string());
    const std::size_t reportsPerCopy = checker.checkText(core::utf8ToUtf16(prose), nullptr).size();
    const std::size_t copies = std::clamp<std::size_t>(1999 / std::max<std::size_t>(1, reportsPerCopy), 1, 8);
    std::string realText;
    for (std::size_t i = 0; i < copies; ++i) realText += prose;
    const std::string real = dir.file("real.txt");
    test::writeFile(real, realText);
    PairTimes onReal;
    if (!realText.empty() && !timeBoth(real, rounds, onReal)) return 1;

    // Suggestions: in process for the checker; hunspell -a on the same words, less its load.
    std::vector<double> ours, theirs;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t produced = 0;
        for (const auto& w : planted) produced += checker.suggest(w, 6).size();
        ours.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        (void)produced;
        const Timed load = run({"hunspell", "-d", "es_ES", "-a"});
        const Timed all = run({"hunspell", "-d", "es_ES", "-a"}, plantedFile);
        theirs.push_back(std::max(0.001, all.ms - load.ms));
    }

    const std::vector<ShortText> shortTexts = measureShortTexts(texts.letters, text, dir, rounds);
    printLoad(rounds);
    std::printf("input: %d lines, %d words, %.1f MB, %zu planted misspellings\n\n", kLines, kLines * kWordsPerLine,
                static_cast<double>(text.size()) / 1e6, planted.size());
    printSideBySide("nolvar-cli spell big.txt --json", "hunspell -d es_ES -l big.txt", own);
    if (realText.empty()) {
        std::printf("real text: debian-reference-es is not installed (bash tools/setup.sh bench)\n\n");
    } else {
        std::printf("real text: the lines of debian-reference-es whose every word hunspell accepts, %zu times, "
                    "%.1f MB\n", copies, static_cast<double>(realText.size()) / 1e6);
        if (onReal.toolCount >= 2000)
            std::printf("(the checker reached the spell command's limit of 2,000 words: it stopped early)\n");
        printSideBySide("nolvar-cli spell real.txt --json", "hunspell -d es_ES -l real.txt", onReal);
    }
    printShortTexts(shortTexts, texts.letters, rounds);
    if (!realText.empty() && shortTexts[0].tool.measured() && shortTexts[0].peer.measured())
        std::printf("real text less each one's start-up: %.1fx CPU\n",
                    (median(onReal.peerCpu) - shortTexts[0].peer.cpuMs()) /
                        std::max(1.0, median(onReal.toolCpu) - shortTexts[0].tool.cpuMs()));
    std::printf("\n");
    const double n = static_cast<double>(planted.size());
    std::printf("suggestions (6 per word) on the %zu planted words:\n", planted.size());
    std::printf("%-36s %10.0f words/s\n", "SpellChecker::suggest", n / (median(ours) / 1e3));
    std::printf("%-36s %10.0f words/s\n", "hunspell -a (less its load)", n / (median(theirs) / 1e3));

    const std::vector<Slip> madeSlips = madeFormSlips(checker, pool, rng, 1000, dir.path().string());
    std::printf("\nthe word a slip was made from among the suggestions (6 per word):\n");
    printSlipShares("planted, SpellChecker::suggest", checkerSlipShares(checker, plantedSlips));
    printSlipShares("planted, hunspell -a", hunspellSlipShares(plantedSlips, dir.path().string()));
    printSlipShares("of made forms, SpellChecker::suggest", checkerSlipShares(checker, madeSlips));
    printSlipShares("of made forms, hunspell -a", hunspellSlipShares(madeSlips, dir.path().string()));

    printRealTexts(texts, checker, dir.path().string());
    return 0;
}
