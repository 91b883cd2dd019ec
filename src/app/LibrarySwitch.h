#pragma once

#include "demo/SampleBear.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class AppDelegate;

// The library the running application reads, and its switches to another: the one a later
// start named, the sample library the welcome offers, the one chosen in the settings. A switch
// forgets the stories of the library left, reads the new one, follows its files, rewrites the
// login item's command and is announced in the dashboards' line.
class LibrarySwitch : public QObject {
    Q_OBJECT

public:
    explicit LibrarySwitch(AppDelegate &delegate, QObject *parent = nullptr);
    ~LibrarySwitch() override;

    // Reads the sample library, with its stand-in for Bear; false when it cannot be made.
    bool useSampleLibrary();
    // What a later start named: the sample library, or a database by its canonical path. The
    // library in use stays when it is the one named.
    void request(bool sample, const QString &path);
    // The library of the settings changed: the user chose it now, so it is read now (unless
    // LEDEBOARD_BEAR_DATABASE, which the settings cannot override, names another).
    void settingChanged();
    // The arguments that start Ledeboard on the library in use: none where the settings lead
    // to it anyway.
    static QStringList startArguments();

private:
    void leaveSampleLibrary();
    void switched(const QString &announcement);

    AppDelegate &m_delegate;
    std::optional<demo::SampleBear> m_sampleBear;
};
