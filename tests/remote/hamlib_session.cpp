// A client of Hamlib's network rig (model 2), as WSJT-X is one: it opens the
// rig on 127.0.0.1:PORT, runs one script of library calls and prints what
// each gave, a line each, for the test to compare.
//
//   hamlib_session PORT wsjtx      what WSJT-X does at start and while it runs
//   hamlib_session PORT tune HZ    set_freq HZ, then get_freq
//   hamlib_session PORT ranges     the receive ranges the rig's state dump gave
//
// A process of its own: libhamlib changes the C locale around its calls,
// which only a program that leaves the locale alone can afford.

#include <hamlib/rig.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Each call runs before its results are printed: the order in which the
// arguments of printf are evaluated is not fixed.
void PrintFrequency(RIG* rig) {
    freq_t hz = 0;
    const int rc = rig_get_freq(rig, RIG_VFO_CURR, &hz);
    std::printf("get_freq %d %.0f\n", rc, hz);
}

void PrintSplit(RIG* rig) {
    split_t split = RIG_SPLIT_ON;
    vfo_t txVfo = RIG_VFO_NONE;
    const int rc = rig_get_split_vfo(rig, RIG_VFO_CURR, &split, &txVfo);
    std::printf("get_split_vfo %d %d %s\n", rc, split, rig_strvfo(txVfo));
}

void Wsjtx(RIG* rig) {
    vfo_t vfo = RIG_VFO_NONE;
    const int vfoRc = rig_get_vfo(rig, &vfo);
    std::printf("get_vfo %d %s\n", vfoRc, rig_strvfo(vfo));
    PrintSplit(rig);
    PrintFrequency(rig);
    std::printf("set_freq %d\n", rig_set_freq(rig, RIG_VFO_CURR, 14076000));
    PrintFrequency(rig);
    std::printf("set_mode %d\n", rig_set_mode(rig, RIG_VFO_CURR, RIG_MODE_PKTUSB, RIG_PASSBAND_NOCHANGE));
    for (int poll = 0; poll < 2; ++poll) {
        PrintFrequency(rig);
        rmode_t mode = RIG_MODE_NONE;
        pbwidth_t width = 0;
        const int modeRc = rig_get_mode(rig, RIG_VFO_CURR, &mode, &width);
        std::printf("get_mode %d %s\n", modeRc, rig_strrmode(mode));
        ptt_t ptt = RIG_PTT_ON;
        const int pttRc = rig_get_ptt(rig, RIG_VFO_CURR, &ptt);
        std::printf("get_ptt %d %d\n", pttRc, ptt);
        PrintSplit(rig);
        powerstat_t power = RIG_POWER_OFF;
        const int powerRc = rig_get_powerstat(rig, &power);
        std::printf("get_powerstat %d %d\n", powerRc, power);
    }
}

void Ranges(const RIG* rig) {
    for (const freq_range_t& range : rig->state.rx_range_list) {
        if (RIG_IS_FRNG_END(range)) break;
        std::printf("rx %.0f %.0f\n", range.startf, range.endf);
    }
}

void Tune(RIG* rig, freq_t hz) {
    std::printf("set_freq %d\n", rig_set_freq(rig, RIG_VFO_CURR, hz));
    PrintFrequency(rig);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string script = argc > 2 ? argv[2] : "";
    if (!((script == "wsjtx" || script == "ranges") && argc == 3) && !(script == "tune" && argc == 4)) {
        std::fprintf(stderr, "usage: %s PORT wsjtx | PORT tune HZ | PORT ranges\n", argv[0]);
        return 2;
    }
    rig_set_debug(RIG_DEBUG_NONE);
    RIG* rig = rig_init(RIG_MODEL_NETRIGCTL);
    if (!rig) return 1;
    const std::string path = std::string("127.0.0.1:") + argv[1];
    rig_set_conf(rig, rig_token_lookup(rig, "rig_pathname"), path.c_str());
    const int opened = rig_open(rig);
    std::printf("open %d\n", opened);
    if (opened == RIG_OK) {
        // Every call asks the server: Hamlib's cache would answer for it.
        rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
        if (script == "wsjtx") {
            Wsjtx(rig);
        } else if (script == "ranges") {
            Ranges(rig);
        } else {
            Tune(rig, std::strtod(argv[3], nullptr));
        }
        rig_close(rig);
    }
    rig_cleanup(rig);
    return opened == RIG_OK ? 0 : 1;
}
