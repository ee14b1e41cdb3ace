#include "archive/ImageArchive.h"

#include "vfo/VfoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const QString kImageSuffix = QStringLiteral(".img");
const QString kDataFileSuffix = QStringLiteral(".vfo");
const QString kTimeFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");

// A kept image: the time of its read and, from the second read within that
// second on, its number.
struct KeptName {
    QString time;
    int sequence;  // 1 for the first, which carries no number
    QString stem;

    bool operator<(const KeptName& o) const {
        return std::tie(time, sequence) < std::tie(o.time, o.sequence);
    }
};

// Oldest first. Names sort by time, then by number: "_10" is later than "_9".
std::vector<KeptName> KeptImages(const QDir& dir) {
    static const QRegularExpression name(QStringLiteral(R"(^(\d{8}T\d{6}Z)(?:_([1-9]\d{0,8}))?\.img$)"));
    std::vector<KeptName> kept;
    // Without QDir::System no FIFO or device is listed, without symbolic links
    // nothing outside the folder is ever read or removed.
    for (const QString& file :
         dir.entryList({QLatin1Char('*') + kImageSuffix}, QDir::Files | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = name.match(file);
        if (!match.hasMatch()) continue;
        const QString number = match.captured(2);
        kept.push_back(
            {match.captured(1), number.isEmpty() ? 1 : number.toInt(), file.chopped(kImageSuffix.size())});
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

bool Occupied(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();  // a dangling link too
}

QString Stem(const QString& time, int sequence) {
    return sequence == 1 ? time : time + QLatin1Char('_') + QString::number(sequence);
}

bool Holds(const QString& path, const ImageArchive::Record& record) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const auto size = static_cast<qint64>(record.size());
    return file.read(size + 1) == QByteArray::fromRawData(reinterpret_cast<const char*>(record.data()),
                                                          static_cast<qsizetype>(size));
}

// Empty when the file was made at path, holding record; nullopt when the
// name is taken; else which file and why it could not be made.
std::optional<QString> Create(const QString& path, const ImageArchive::Record& record) {
    const QString why = CreateRecord(path, record);
    if (why.isEmpty()) return why;
    if (Occupied(path)) return std::nullopt;
    return QFileInfo(path).fileName() + QStringLiteral(": ") + why;
}

struct NewPair {
    QString stem;    // made under this name, or
    QString reason;  // why not
};

// The pair made under the first free name for time. The data file comes
// first and the image last: only a complete pair has an image. Each file is
// made only where nothing is, so a pair another instance makes at the same
// moment is never replaced; its name is passed over.
NewPair CreatePair(const QDir& dir, const QString& time, const ImageArchive::Record& image,
                   const ImageArchive::Record& dataFile) {
    for (int sequence = 1;; ++sequence) {
        const QString stem = Stem(time, sequence);
        const QString dataFilePath = dir.filePath(stem + kDataFileSuffix);
        const QString imagePath = dir.filePath(stem + kImageSuffix);
        if (Occupied(imagePath) || Occupied(dataFilePath)) continue;
        const std::optional<QString> dataFileMade = Create(dataFilePath, dataFile);
        if (!dataFileMade) continue;
        if (!dataFileMade->isEmpty()) return {{}, *dataFileMade};
        const std::optional<QString> imageMade = Create(imagePath, image);
        if (imageMade && imageMade->isEmpty()) return {stem, {}};
        QFile::remove(dataFilePath);  // ours, made just now
        if (imageMade) return {{}, *imageMade};
    }
}

// Why mkpath failed: the first part of the path that exists is not a folder,
// or it is one nobody lets us write in.
QString WhyNoFolder(const QString& folder) {
    QFileInfo blocker(folder);
    while (!blocker.exists() && blocker.path() != blocker.filePath())
        blocker = QFileInfo(blocker.path());
    const QString where = QDir::toNativeSeparators(blocker.filePath());
    if (!blocker.isDir()) return QStringLiteral("%1 is a file, not a folder.").arg(where);
    return QStringLiteral("No folder can be made in %1: it is read-only, or you may not write there.")
        .arg(where);
}

}  // namespace

QString ImageArchive::DefaultFolder() {
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (appData.isEmpty()) return {};
    return QFileInfo(appData).dir().filePath(QStringLiteral("images"));
}

ImageArchive::ImageArchive(QString folder, int kept) : m_folder(std::move(folder)), m_kept(kept) {}

ArchiveResult ImageArchive::Keep(const Record& image, const Record& dataFile, const QDateTime& when) const {
    if (m_folder.isEmpty())
        return {ArchiveResult::Failed, {}, QStringLiteral("This system names no data folder.")};
    if (!QDir().mkpath(m_folder)) return {ArchiveResult::Failed, {}, WhyNoFolder(m_folder)};
    const QDir dir(m_folder);

    const std::vector<KeptName> before = KeptImages(dir);
    if (!before.empty()) {
        const QString newest = dir.filePath(before.back().stem + kImageSuffix);
        if (Holds(newest, image)) return {ArchiveResult::Unchanged, newest, {}};
    }

    const NewPair made = CreatePair(dir, when.toUTC().toString(kTimeFormat), image, dataFile);
    if (!made.reason.isEmpty()) return {ArchiveResult::Failed, {}, made.reason};

    // Beyond the limit the oldest pairs go, by the times in their names, but
    // never the one just kept: after the clock was set back, or beside pairs
    // named in the future, it would be the first in line. A pair that cannot
    // be removed now stays until a later read.
    std::vector<KeptName> others = KeptImages(dir);
    others.erase(std::remove_if(others.begin(), others.end(),
                                [&made](const KeptName& kept) { return kept.stem == made.stem; }),
                 others.end());
    const auto keptBeside = static_cast<std::size_t>(std::max(m_kept, 1) - 1);
    for (std::size_t i = 0; i + keptBeside < others.size(); ++i) {
        QFile::remove(dir.filePath(others[i].stem + kImageSuffix));
        const QFileInfo partner(dir.filePath(others[i].stem + kDataFileSuffix));
        if (partner.isFile() && !partner.isSymLink()) QFile::remove(partner.filePath());
    }
    return {ArchiveResult::Stored, dir.filePath(made.stem + kImageSuffix), {}};
}

QStringList ImageArchive::Kept() const {
    QStringList stems;
    for (const KeptName& kept : KeptImages(QDir(m_folder)))
        stems << kept.stem;
    return stems;
}
