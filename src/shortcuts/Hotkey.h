#pragma once

#include "story/EnumCases.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <cstdint>

// A key combination: one lower-case character (possibly empty) and four modifier flags. The
// modifiers keep their macOS names; on a PC keyboard `command` is Ctrl, `option` Alt, `control`
// Super (Meta) and `shift` Shift.
struct Hotkey {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(bool command MEMBER command)
    Q_PROPERTY(bool option MEMBER option)
    Q_PROPERTY(bool control MEMBER control)
    Q_PROPERTY(bool shift MEMBER shift)
    Q_PROPERTY(QString displayString READ displayString)

public:
    QString key;
    bool command = false;
    bool option = false;
    bool control = false;
    bool shift = false;

    // "⌃⌥⇧⌘" as held, then the key upper-cased, e.g. "⌥⌘N".
    QString displayString() const;
    // No key and no modifier: the action has no combination (the user cleared it).
    bool isNone() const;

    friend bool operator==(const Hotkey &, const Hotkey &) = default;
};
Q_DECLARE_METATYPE(Hotkey)

enum class HotkeyAction : std::uint8_t {
    globalNewStory,
    newStory,
    refresh,
    viewNotStarted,
    viewInProgress,
    viewCompleted
};

template <> struct EnumCases<HotkeyAction> {
    static constexpr std::array all{HotkeyAction::globalNewStory, HotkeyAction::newStory,
                                    HotkeyAction::refresh,        HotkeyAction::viewNotStarted,
                                    HotkeyAction::viewInProgress, HotkeyAction::viewCompleted};
    static constexpr std::array rawValues{"globalNewStory", "newStory",       "refresh",
                                          "viewNotStarted", "viewInProgress", "viewCompleted"};
    static constexpr std::array labels{"New Story (global)", "New Story",
                                       "Refresh from Bear",  "View: Not Started",
                                       "View: In Progress",  "View: Completed"};
};

Hotkey defaultHotkey(HotkeyAction action);

// The same key with the same modifiers, the key compared without case; a cleared combination
// shares nothing.
bool sameCombination(const Hotkey &first, const Hotkey &second);
