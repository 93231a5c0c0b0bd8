// Builds the spelling lexicon of each rule set from the tables and prints its build time and the
// number of forms it holds, beside hunspell loading its Spanish dictionary (hunspell -d es_ES -l
// with no input) in the same run. Tool and peer alternate round by round; medians are printed
// with the load average. The tool itself never builds rule set 0: spell_lexicon_builder does at
// build time, and the program reads the image it wrote (bench_spell --short times that start);
// rule set 1 is built at run time, on first use.
//
//   bench_lexicon [rounds]   (default 9)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "spell/Lexicon.h"

using nolvar::spell::Lexicon;

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Wall time of `hunspell -d es_ES -l` reading an empty input; negative when it fails.
double hunspellLoad() {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execlp("hunspell", "hunspell", "-d", "es_ES", "-l", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = msSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> first, second, peer;
    std::size_t firstForms = 0, secondForms = 0;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        {
            Lexicon lexicon(0);
            firstForms = lexicon.size();
            first.push_back(msSince(start));
        }
        const double h = hunspellLoad();
        if (h < 0) {
            std::fprintf(stderr, "hunspell -d es_ES failed (install hunspell and hunspell-es)\n");
            return 1;
        }
        peer.push_back(h);
        start = std::chrono::steady_clock::now();
        {
            Lexicon lexicon(1);
            secondForms = lexicon.size();
            second.push_back(msSince(start));
        }
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("load average %.2f %.2f %.2f; median of %d rounds\n\n", load[0], load[1], load[2], rounds);
    std::printf("%-34s %10s %10s\n", "", "ms", "forms");
    std::printf("%-34s %10.1f %10zu\n", "lexicon, rule set 0 (build)", median(first), firstForms);
    std::printf("%-34s %10.1f %10zu\n", "lexicon, rule set 1 (build)", median(second), secondForms);
    std::printf("%-34s %10.1f %10s\n", "hunspell -d es_ES -l (load, exit)", median(peer), "-");
    std::printf("\nrule set 0 / hunspell load: %.2fx the time\n", median(first) / median(peer));
    return 0;
}
