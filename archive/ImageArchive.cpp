#include "archive/ImageArchive.h"

#include "vfo/VfoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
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

// The first name of the pair that no file in the folder has.
QString FreeStem(const QDir& dir, const QString& time) {
    QString stem = time;
    for (int n = 2;
         Occupied(dir.filePath(stem + kImageSuffix)) || Occupied(dir.filePath(stem + kDataFileSuffix)); ++n)
        stem = time + QLatin1Char('_') + QString::number(n);
    return stem;
}

bool Holds(const QString& path, const ImageArchive::Record& record) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const auto size = static_cast<qint64>(record.size());
    return file.read(size + 1) == QByteArray::fromRawData(reinterpret_cast<const char*>(record.data()),
                                                          static_cast<qsizetype>(size));
}

// Empty when written whole, else which file and why not.
QString SaveWhole(const QString& path, const ImageArchive::Record& record) {
    const QString why = SaveRecord(path, record);
    return why.isEmpty() ? why : QFileInfo(path).fileName() + QStringLiteral(": ") + why;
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

    // The image last: only a pair that is complete has one, so a failure
    // leaves no image without its data file.
    const QString stem = FreeStem(dir, when.toUTC().toString(kTimeFormat));
    const QString dataFilePath = dir.filePath(stem + kDataFileSuffix);
    const QString imagePath = dir.filePath(stem + kImageSuffix);
    QString reason = SaveWhole(dataFilePath, dataFile);
    if (reason.isEmpty()) {
        reason = SaveWhole(imagePath, image);
        if (!reason.isEmpty()) QFile::remove(dataFilePath);
    }
    if (!reason.isEmpty()) return {ArchiveResult::Failed, {}, reason};

    // A pair that cannot be removed now stays until a later read; what was
    // just kept is kept all the same.
    const std::vector<KeptName> after = KeptImages(dir);
    const auto kept = static_cast<std::size_t>(std::max(m_kept, 1));
    for (std::size_t i = 0; i + kept < after.size(); ++i) {
        QFile::remove(dir.filePath(after[i].stem + kImageSuffix));
        const QFileInfo partner(dir.filePath(after[i].stem + kDataFileSuffix));
        if (partner.isFile() && !partner.isSymLink()) QFile::remove(partner.filePath());
    }
    return {ArchiveResult::Stored, imagePath, {}};
}

QStringList ImageArchive::Kept() const {
    QStringList stems;
    for (const KeptName& kept : KeptImages(QDir(m_folder)))
        stems << kept.stem;
    return stems;
}
