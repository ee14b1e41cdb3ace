// The program's modules (rig control, the window): found where the program
// is installed or, in a build tree, beside the program, and loaded only when
// they fit.
//
// A module that does not fit must be refused before any of its code runs:
// one of another build sees the program's structures laid out otherwise and
// crashes it, and one cut short ends it with SIGBUS as soon as the dynamic
// loader touches a page the file no longer has; both happen inside dlopen,
// where the module's constructors run too. So the module is read once into
// sealed memory of this process, checked there (a whole ELF shared library
// of this machine with this program's build identifier in its note) and
// that copy is what the dynamic loader maps. Checking the file and then
// loading it by its name would leave a moment in which an upgrade puts
// another module in its place, and a file overwritten in place after the
// load (as cp does) would still take the pages of a running module away.

#include "app/ModuleLoader.h"

#include "app/RigControlBuildNote.h"

#include "RigControlBuildId.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// The program's own ELF header, where the linker puts it at the start of
// the program's image: which machine a module must be built for.
extern "C" const ElfW(Ehdr) __ehdr_start;  // NOLINT(bugprone-reserved-identifier): the linker's name

namespace {

// A copy that may be executed; asked for since Linux 6.3, which may keep a
// copy without it from being mapped for execution.
#ifdef MFD_EXEC
constexpr unsigned kMayExecute = MFD_EXEC;
#else
constexpr unsigned kMayExecute = 0x0010U;
#endif

// AddressSanitizer's allocator stands in for the C library's only where the
// program's libraries are looked in first.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Whether libraries are loaded ahead of the program's own (LD_PRELOAD, or the
// system's /etc/ld.so.preload): a malloc of one of them, say, stands in for
// the C library's only where the program's list is looked in first.
// Valgrind's own (vgpreload_*.so) do not count: its tools replace functions
// by redirecting them, not by their names.
bool Preloads() {
    const QByteArray preload = qgetenv("LD_PRELOAD");
    for (const QByteArray& library : preload.split(':'))
        for (const QByteArray& name : library.split(' '))
            if (!name.isEmpty() &&
                !QFileInfo(QFile::decodeName(name)).fileName().startsWith(QLatin1String("vgpreload_")))
                return true;
    struct stat status {};
    return ::stat("/etc/ld.so.preload", &status) == 0 && status.st_size > 0;
}

// No module comes near this; a file that does is not read into memory.
constexpr off_t kMaxModuleBytes = off_t{256} << 20;

std::uint64_t End(std::uint64_t offset, std::uint64_t length) {
    constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
    return length > kLast - offset ? kLast : offset + length;
}

// The bytes of a file that claims to be an ELF file, read within bounds only.
class Image {
public:
    Image(const unsigned char* data, std::uint64_t size) : m_data(data), m_size(size) {}

    std::uint64_t Size() const { return m_size; }
    bool Holds(std::uint64_t offset, std::uint64_t length) const { return End(offset, length) <= m_size; }
    // Only where Holds(offset, ...).
    const unsigned char* At(std::uint64_t offset) const { return m_data + offset; }

    template <typename T>
    std::optional<T> Read(std::uint64_t offset) const {
        if (!Holds(offset, sizeof(T))) return std::nullopt;
        T value;
        std::memcpy(&value, At(offset), sizeof(T));
        return value;
    }

    std::optional<ElfW(Phdr)> Segment(const ElfW(Ehdr) & header, unsigned index) const {
        return Read<ElfW(Phdr)>(header.e_phoff + std::uint64_t{index} * sizeof(ElfW(Phdr)));
    }
    std::optional<ElfW(Shdr)> Section(const ElfW(Ehdr) & header, std::uint64_t index) const {
        if (index >= header.e_shnum) return std::nullopt;
        return Read<ElfW(Shdr)>(header.e_shoff + index * sizeof(ElfW(Shdr)));
    }

private:
    const unsigned char* m_data;
    std::uint64_t m_size;
};

// Where the file's headers place the last of its bytes: the header tables
// and everything they place in the file.
std::uint64_t BytesNeeded(const Image& image, const ElfW(Ehdr) & header) {
    std::uint64_t needed = End(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)));
    if (header.e_shnum != 0)
        needed = std::max(needed, End(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(ElfW(Shdr))));
    if (needed > image.Size()) return needed;
    for (unsigned i = 0; i < header.e_phnum; ++i)
        if (const std::optional<ElfW(Phdr)> segment = image.Segment(header, i))
            needed = std::max(needed, End(segment->p_offset, segment->p_filesz));
    for (unsigned i = 0; i < header.e_shnum; ++i)
        if (const std::optional<ElfW(Shdr)> section = image.Section(header, i);
            section && section->sh_type != SHT_NOBITS)
            needed = std::max(needed, End(section->sh_offset, section->sh_size));
    return needed;
}

// The build identifier in the module's note, or nothing when it has none.
std::optional<QByteArray> BuildId(const Image& image, const ElfW(Ehdr) & header) {
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        const std::optional<ElfW(Phdr)> segment = image.Segment(header, i);
        if (!segment || segment->p_type != PT_NOTE) continue;
        const std::uint64_t align = segment->p_align == 8 ? 8 : 4;
        const auto padded = [align](std::uint64_t n) { return (n + align - 1) / align * align; };
        const std::uint64_t end = End(segment->p_offset, segment->p_filesz);
        for (std::uint64_t at = segment->p_offset; End(at, sizeof(ElfW(Nhdr))) <= end;) {
            const std::optional<ElfW(Nhdr)> note = image.Read<ElfW(Nhdr)>(at);
            if (!note) break;
            const std::uint64_t name = at + sizeof(ElfW(Nhdr));
            const std::uint64_t id = End(name, padded(note->n_namesz));
            if (End(id, note->n_descsz) > end || !image.Holds(id, note->n_descsz)) break;
            if (note->n_type == rigctl_build::kNoteType &&
                note->n_namesz == sizeof(rigctl_build::kNoteOwner) &&
                std::memcmp(image.At(name), rigctl_build::kNoteOwner, sizeof(rigctl_build::kNoteOwner)) ==
                    0) {
                QByteArray text(reinterpret_cast<const char*>(image.At(id)),
                                static_cast<qsizetype>(note->n_descsz));
                while (text.endsWith('\0'))
                    text.chop(1);
                return text;
            }
            at = End(id, padded(note->n_descsz));
        }
    }
    return std::nullopt;
}

// Whether the file exports the module's entry: a module of a build from
// before the identifier, or another library.
bool ExportsEntry(const Image& image, const ElfW(Ehdr) & header, const QByteArray& entry) {
    // With its terminating zero, as the names table holds it.
    const std::size_t length = static_cast<std::size_t>(entry.size()) + 1;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        const std::optional<ElfW(Shdr)> symbols = image.Section(header, i);
        if (!symbols || symbols->sh_type != SHT_DYNSYM) continue;
        const std::optional<ElfW(Shdr)> names = image.Section(header, symbols->sh_link);
        if (!names) continue;
        for (std::uint64_t at = 0; End(at, sizeof(ElfW(Sym))) <= symbols->sh_size; at += sizeof(ElfW(Sym))) {
            const std::optional<ElfW(Sym)> symbol = image.Read<ElfW(Sym)>(End(symbols->sh_offset, at));
            if (!symbol || symbol->st_shndx == SHN_UNDEF) continue;
            const std::uint64_t name = End(names->sh_offset, symbol->st_name);
            if (End(symbol->st_name, length) <= names->sh_size && image.Holds(name, length) &&
                std::memcmp(image.At(name), entry.constData(), length) == 0)
                return true;
        }
    }
    return false;
}

// An identifier as the status line shows it: its first digits, and nothing
// a file could slip in besides.
QString ShortId(const QByteArray& id) {
    QString text = QString::fromLatin1(id.left(12));
    for (QChar& c : text)
        if (!c.isLetterOrNumber()) c = QLatin1Char('?');
    return text;
}

// Why the image is no module of this build, or nothing when it is one.
std::optional<QString> Misfit(const Image& image, const ModuleKind& kind) {
    const auto truncated = [&image](std::uint64_t needed) {
        return QStringLiteral("is truncated (%1 bytes of at least %2)").arg(image.Size()).arg(needed);
    };
    const QString notALibrary = QStringLiteral("is not a shared library");
    const QString otherMachine = QStringLiteral("is built for another kind of machine");
    const std::uint64_t magic = std::min<std::uint64_t>(image.Size(), SELFMAG);
    if (magic != 0 && std::memcmp(image.At(0), ELFMAG, magic) != 0) return notALibrary;
    if (image.Size() < EI_NIDENT) return truncated(sizeof(ElfW(Ehdr)));
    const ElfW(Ehdr)& own = __ehdr_start;
    // The class and the byte order before anything is read by them.
    if (image.At(0)[EI_CLASS] != own.e_ident[EI_CLASS] || image.At(0)[EI_DATA] != own.e_ident[EI_DATA])
        return otherMachine;
    const std::optional<ElfW(Ehdr)> header = image.Read<ElfW(Ehdr)>(0);
    if (!header) return truncated(sizeof(ElfW(Ehdr)));
    if (header->e_machine != own.e_machine) return otherMachine;
    if (header->e_type != ET_DYN || header->e_phentsize != sizeof(ElfW(Phdr)) ||
        (header->e_shnum != 0 && header->e_shentsize != sizeof(ElfW(Shdr))))
        return notALibrary;
    // The section headers come last: a file cut short loses them first.
    if (const std::uint64_t needed = BytesNeeded(image, *header); needed > image.Size())
        return truncated(needed);

    const std::optional<QByteArray> id = BuildId(image, *header);
    if (!id) {
        if (ExportsEntry(image, *header, QByteArray(kind.entrySymbol)))
            return QStringLiteral("is from another build (one without a build identifier)");
        return QStringLiteral("is not a %1").arg(QLatin1String(kind.name));
    }
    if (*id != VFO_RIGCTL_BUILD_ID)
        return QStringLiteral("is from another build (module %1, program %2)")
            .arg(ShortId(*id), ShortId(VFO_RIGCTL_BUILD_ID));
    return std::nullopt;
}

// A file descriptor, closed with its owner unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

QString SystemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), qt_error_string(errno));
}

// A file-size limit holds for the copy in memory too: a soft one (as a
// service manager or `ulimit -S -f` sets) is raised to the hard one while the
// copy is written, and put back afterwards. Below a hard limit the copy
// fails and says so.
class FileSizeLimitLifted {
public:
    FileSizeLimitLifted() {
        if (::getrlimit(RLIMIT_FSIZE, &m_limit) != 0 || m_limit.rlim_cur == m_limit.rlim_max) return;
        rlimit lifted = m_limit;
        lifted.rlim_cur = m_limit.rlim_max;
        m_lifted = ::setrlimit(RLIMIT_FSIZE, &lifted) == 0;
    }
    ~FileSizeLimitLifted() {
        if (m_lifted) ::setrlimit(RLIMIT_FSIZE, &m_limit);
    }
    FileSizeLimitLifted(const FileSizeLimitLifted&) = delete;
    FileSizeLimitLifted& operator=(const FileSizeLimitLifted&) = delete;

private:
    rlimit m_limit{};
    bool m_lifted = false;
};

// The file's bytes in sealed memory of this process: nothing can change them
// after they are checked, not even through /proc. For a kind without a
// sealed copy, the file itself, open.
std::optional<int> PrivateCopy(const QString& path, const QString& name, const ModuleKind& kind,
                               QString* why) {
    const FileSizeLimitLifted lifted;
    // Not held up by a FIFO in the module's place.
    Descriptor source(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (source.Get() < 0 || ::fstat(source.Get(), &status) != 0) {
        *why = SystemError("cannot be read");
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        *why = QStringLiteral("is not a regular file");
        return std::nullopt;
    }
    const QString tooLarge = QStringLiteral("is too large for a %1").arg(QLatin1String(kind.name));
    if (status.st_size > kMaxModuleBytes) {
        *why = tooLarge;
        return std::nullopt;
    }
    // The file itself, held open: what is checked and loaded is this file,
    // whatever is put in its place meanwhile.
    if (!kind.sealedCopy) return source.Release();
    const QByteArray copyName = QFile::encodeName(name);
    int fd = ::memfd_create(copyName.constData(), MFD_CLOEXEC | MFD_ALLOW_SEALING | kMayExecute);
    if (fd < 0 && errno == EINVAL)  // a kernel from before MFD_EXEC
        fd = ::memfd_create(copyName.constData(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    Descriptor copy(fd);
    if (copy.Get() < 0) {
        *why = SystemError("cannot be copied");
        return std::nullopt;
    }
    QByteArray buffer(qsizetype{1} << 16, Qt::Uninitialized);
    off_t total = 0;
    for (;;) {
        const ssize_t got = ::read(source.Get(), buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *why = SystemError("cannot be read");
            return std::nullopt;
        }
        if (got == 0) break;
        total += got;
        if (total > kMaxModuleBytes) {  // it grew meanwhile
            *why = tooLarge;
            return std::nullopt;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::write(copy.Get(), buffer.constData() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                *why = SystemError("cannot be copied");
                return std::nullopt;
            }
            done += put;
        }
    }
    if (::fcntl(copy.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        *why = SystemError("cannot be copied");
        return std::nullopt;
    }
    return copy.Release();
}

void* Load(const QString& path, const QString& name, const ModuleKind& kind, QString* why) {
    const std::optional<int> fd = PrivateCopy(path, name, kind, why);
    if (!fd) return nullptr;
    Descriptor copy(*fd);
    struct stat status {};
    if (::fstat(copy.Get(), &status) != 0) {
        *why = SystemError("cannot be copied");
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    void* const bytes = size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, copy.Get(), 0);
    if (bytes == MAP_FAILED) {
        *why = SystemError("cannot be copied");
        return nullptr;
    }
    const std::optional<QString> misfit = Misfit(Image(static_cast<const unsigned char*>(bytes), size), kind);
    if (bytes) ::munmap(bytes, size);
    if (misfit) {
        *why = *misfit;
        return nullptr;
    }

    // By the copy's name under this process's number rather than "self":
    // the dynamic loader keeps the name, and a debugger finds the module by it.
    const QByteArray copyPath =
        "/proc/" + QByteArray::number(::getpid()) + "/fd/" + QByteArray::number(copy.Get());
    int mode = (kind.bindLazily ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL;
    if (kind.ownLibrariesFirst && !kAddressSanitizer && !Preloads()) mode |= RTLD_DEEPBIND;
    void* const handle = ::dlopen(copyPath.constData(), mode);
    if (!handle) {
        // As "<copy>: undefined symbol: ...": said of the module's name instead.
        QString text = QString::fromLocal8Bit(::dlerror());
        if (text.startsWith(QString::fromLatin1(copyPath + ": "))) text.remove(0, copyPath.size() + 2);
        *why = QStringLiteral("cannot be loaded: %1").arg(text);
        return nullptr;
    }
    void* const function = ::dlsym(handle, kind.entrySymbol);
    if (!function) {
        ::dlclose(handle);
        *why = QStringLiteral("is not a %1").arg(QLatin1String(kind.name));
        return nullptr;
    }
    // Never unloaded: what it runs may run until the program ends. The copy
    // stays open with it, so that its name stays the module's.
    copy.Release();
    return function;
}

// The program's own file, read from /proc: QCoreApplication's folder of the
// program needs an application object, which the window makes only after
// its module is loaded.
QString ProgramFolder() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::decodeName(QByteArray(path, static_cast<qsizetype>(length)))).absolutePath();
}

}  // namespace

void* LoadModule(const QString& path, const ModuleKind& kind, QString* error) {
    const QString name = QFileInfo(path).fileName();
    QString why;
    void* const entry = Load(path, name, kind, &why);
    if (!entry && error) *error = name + QLatin1Char(' ') + why;
    return entry;
}

void* FindModule(const QString& name, const ModuleKind& kind, QString* error) {
    const QString dir = ProgramFolder();
    const QStringList candidates = {dir + QStringLiteral("/" VFO_MODULE_DIR "/") + name,
                                    dir + QLatin1Char('/') + name};
    for (const QString& path : candidates) {
        // The first one there is the one: a module of another build is
        // reported, not passed over for one further on.
        if (QFileInfo::exists(path)) return LoadModule(path, kind, error);
    }
    if (error) *error = QStringLiteral("%1 is not installed").arg(name);
    return nullptr;
}
