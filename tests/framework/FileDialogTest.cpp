// Where the file dialogs open: in the user's documents (the home folder on
// Linux) the first time, never the current folder, which for a program
// started from its shortcut is its own; then in the folder the program
// remembers in its own settings, while that folder exists.

#include "framework/FileDialog.h"
#include "framework/UserSettings.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

class FileDialogFolder : public ::testing::Test {
public:
    FileDialogFolder(const FileDialogFolder&) = delete;
    FileDialogFolder& operator=(const FileDialogFolder&) = delete;

protected:
    FileDialogFolder() {
        m_previous = AfxSetFileDialogHandler([this](const FileDialogRequest& request) {
            folders.push_back(request.folder);
            return FileDialogReply{};
        });
        // Where a program started from its shortcut is.
        QDir::setCurrent(dir.path());
    }
    ~FileDialogFolder() override {
        QDir::setCurrent(m_oldCurrent);
        AfxSetFileDialogHandler(std::move(m_previous));
    }

    // The folder the next open and save dialogs open in (they agree).
    QString NextFolder() {
        folders.clear();
        CFileDialog(TRUE).DoModal();
        CFileDialog(FALSE, QStringLiteral("vfo"), QStringLiteral("dds_values")).DoModal();
        EXPECT_EQ(folders.size(), 2);
        EXPECT_EQ(folders.value(0), folders.value(1)) << "open and save";
        return folders.value(0);
    }

    SettingsSandbox settings;
    QTemporaryDir dir;
    QStringList folders;

private:
    QString m_oldCurrent = QDir::currentPath();
    FileDialogHandler m_previous;
};

TEST_F(FileDialogFolder, FirstInTheDocumentsThenWhereAFileWasLastStoredOrRead) {
#ifdef Q_OS_WIN
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(documents.isEmpty());
#else
    const QString documents = QDir::homePath();
#endif
    EXPECT_EQ(DefaultFileFolder(), documents);
    EXPECT_EQ(NextFolder(), documents);
    EXPECT_NE(NextFolder(), QDir::currentPath());

    const QString kept = dir.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(kept));
    RememberFileFolder(kept + QStringLiteral("/dds_values.vfo"));
    EXPECT_EQ(NextFolder(), kept);
    // In the program's own settings, as a folder of this system.
    EXPECT_EQ(OpenUserSettings()->value(QStringLiteral("Files/LastFolder")).toString(),
              QDir::toNativeSeparators(kept));

    ASSERT_TRUE(QDir(kept).removeRecursively());
    EXPECT_EQ(NextFolder(), documents) << "a folder that is gone";
}

}  // namespace
