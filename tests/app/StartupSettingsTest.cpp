// Start-up and persisted settings: the application object loads the ten
// fixed frequencies and the port into the dialog, runs it, and stores them.

#include "app/VfoControlApp.h"
#include "dialog/VfoControlDlg.h"
#include "link/SerialLink.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>

#include <functional>

namespace {

class Startup : public DialogTest {
protected:
    // Runs InitInstance; duringRun acts on the running dialog and must end it.
    void RunApp(const std::function<void(CVfoControlDlg&)>& duringRun) {
        CVfoControlApp app;
        QTimer::singleShot(0, [&] {
            auto* running = static_cast<CVfoControlDlg*>(app.m_pMainWnd);
            ASSERT_NE(running, nullptr);
            duringRun(*running);
            if (!running->IsEnded()) running->EndDialog(IDCANCEL);  // never leave a test hanging
        });
        EXPECT_EQ(app.InitInstance(), FALSE);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
    }

    QVariant Stored(const char* key) { return QSettings().value(QString("Settings/") + key); }
    void Store(const char* key, const QVariant& value) {
        QSettings().setValue(QString("Settings/") + key, value);
    }
};

TEST_F(Startup, FirstStartOpensCom1AndStoresZeroFrequenciesAndThePort) {
    UINT memory1 = 99;
    int port = 0;
    RunApp([&](CVfoControlDlg& d) {
        memory1 = d.m_FixedFrequ1;
        port = d.m_nComPort;
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_EQ(memory1, 0u);
    EXPECT_EQ(port, 1);
    EXPECT_TRUE(messages.texts().isEmpty());
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(Stored(("FixedFrequ" + std::to_string(n)).c_str()), 0) << n;
    EXPECT_EQ(Stored("COMPORT"), 1);
    EXPECT_TRUE(QFile::exists(settings.programSettingsFile()));
}

TEST_F(Startup, StoredValuesComeBackIntoTheDialog) {
    Store("FixedFrequ1", 7050000);
    Store("FixedFrequ10", 3600000);
    Store("FixedFrequ4", 20000000);  // out of range: shown, refused at the next save exchange
    QString edit4;
    bool exitRefused = false;
    RunApp([&](CVfoControlDlg& d) {
        EXPECT_EQ(d.m_FixedFrequ1, 7050000u);
        EXPECT_EQ(d.m_FixedFrequ10, 3600000u);
        edit4 = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1 + 3))->text();
        d.SendNotify(IDOK, Notify::Clicked);
        exitRefused = !d.IsEnded();
        d.SendNotify(IDCANCEL, Notify::Clicked);
    });
    EXPECT_EQ(edit4, "20000000");
    EXPECT_TRUE(exitRefused);
    EXPECT_EQ(messages.texts(), QStringList{"Geben Sie bitte eine ganze Zahl zwischen 0 und 12000000 ein."});
    EXPECT_EQ(Stored("FixedFrequ1"), 7050000);
    EXPECT_EQ(Stored("FixedFrequ4"), 20000000);
}

TEST_F(Startup, CancelStillStoresTheFixedFrequenciesAsLastExchanged) {
    RunApp([&](CVfoControlDlg& d) {
        qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1 + 1))->setText("1830000");
        d.UpdateData(TRUE);  // as any handler's exchange would
        qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1 + 2))
            ->setText("999");  // typed, never exchanged
        d.SendNotify(IDCANCEL, Notify::Clicked);
    });
    EXPECT_EQ(Stored("FixedFrequ2"), 1830000);
    EXPECT_EQ(Stored("FixedFrequ3"), 0);
}

TEST_F(Startup, PortThatNeverOpenedIsNotStored) {
    Store("COMPORT", 3);
    SetPortDevice("COM3", settings.folder() + "/no-such-device");
    RunApp([&](CVfoControlDlg& d) { d.SendNotify(IDOK, Notify::Clicked); });
    EXPECT_EQ(messages.texts(), QStringList{"COM Open Error!"});
    EXPECT_EQ(Stored("COMPORT"), 3);
}

TEST_F(Startup, PortChosenDuringTheRunIsStored) {
    vfosim::PtyVfo second;
    SetPortDevice("COM2", QString::fromStdString(second.SlavePath()));
    RunApp([&](CVfoControlDlg& d) {
        d.SendNotify(IDC_COM2, Notify::Clicked);
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(Stored("COMPORT"), 2);
}

TEST_F(Startup, GarbageInTheSettingsFileGivesDefaults) {
    QDir().mkpath(settings.folder() + "/ZORVAN_DDS");
    QFile file(settings.programSettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Settings\nFixedFrequ1=banana\nFixedFrequ2=99999999999\nCOMPORT=\x01\x02\xff\n\0\0garbage=");
    file.close();
    UINT memory1 = 1, memory2 = 1;
    int port = 0;
    RunApp([&](CVfoControlDlg& d) {
        memory1 = d.m_FixedFrequ1;
        memory2 = d.m_FixedFrequ2;
        port = d.m_nComPort;
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_EQ(memory1, 0u);
    EXPECT_EQ(memory2, 0u);
    EXPECT_EQ(port, 1);
}

TEST_F(Startup, UnreadableOrUnwritableSettingsStillRun) {
    // The settings file's place is taken by a folder: nothing can be read or
    // written there (COM1 is then the default device, whatever it does here).
    QFile::remove(settings.programSettingsFile());
    ASSERT_TRUE(QDir().mkpath(settings.programSettingsFile()));
    int port = 0;
    UINT memory1 = 1;
    RunApp([&](CVfoControlDlg& d) {
        port = d.m_nComPort;
        memory1 = d.m_FixedFrequ1;
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_EQ(port, 1);
    EXPECT_EQ(memory1, 0u);
    EXPECT_TRUE(QFileInfo(settings.programSettingsFile()).isDir());
}

}  // namespace
