// Stand-ins for rig control's module, built in the test tree from this one
// source: with this build's identifier or another's or none, exporting the
// module's entry or not (a foreign library). Each says so when any code of
// it runs, so that a test can tell that a module refused never ran.
//
// VFO_FIXTURE_NAME   its name, as it says it ran
// VFO_FIXTURE_ID     the identifier in its note; no note without it
// VFO_FIXTURE_ENTRY  exports vfoRigControlEntry
// VFO_FIXTURE_UNBOUND needs a symbol that no library defines

#include "app/RigControlBuildNote.h"
#include "app/RigControlModule.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <cstddef>

#ifdef VFO_FIXTURE_THIS_BUILD
#include "RigControlBuildId.h"
#define VFO_FIXTURE_ID VFO_RIGCTL_BUILD_ID
#endif

namespace {

// Appends the fixture's name to VFO_TEST_MODULES_RUN when it is loaded.
struct SaysItRan {
    SaysItRan() { qputenv("VFO_TEST_MODULES_RUN", qgetenv("VFO_TEST_MODULES_RUN") + " " VFO_FIXTURE_NAME); }
};
const SaysItRan kSaysItRan;

#ifdef VFO_FIXTURE_ID
VFO_RIGCTL_BUILD_NOTE(VFO_FIXTURE_ID);
#endif

// Read-only pages that nothing reads before a test asks: a module mapped
// from its file would lose them when the file does, and end the process
// with SIGBUS when they are read. Not all zero, so that they take their room
// in the file.
constexpr std::size_t kBulkBytes = std::size_t{1} << 17;
const char kBulk[kBulkBytes] = {'!'};

#ifdef VFO_FIXTURE_UNBOUND
// As a module built for a program that exports what this process does not.
extern "C" int vfoFixtureDefinedNowhere();
#endif

// True for the fixture's own name, read with the bulk's last page.
bool IsListenAddress(const QString& text) {
#ifdef VFO_FIXTURE_UNBOUND
    if (text.isEmpty()) return vfoFixtureDefinedNowhere() != 0;
#endif
    const volatile char* const bulk = kBulk;
    return bulk[0] == '!' && bulk[kBulkBytes - 1] == 0 && text == QLatin1String(VFO_FIXTURE_NAME);
}

[[maybe_unused]] const RigControlEntry kTable = {nullptr, &IsListenAddress};

}  // namespace

#ifdef VFO_FIXTURE_ENTRY
extern "C" Q_DECL_EXPORT const RigControlEntry* vfoRigControlEntry() {
    return &kTable;
}
#endif
