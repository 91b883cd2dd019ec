# The shared appearance pieces of the views: the font-scale environment, the scaled rounded font,
# the pressed-button style, the symbol icon table, the system colours and the notice bar.
target_sources(ledeboard_ui PRIVATE
    settings/Appearance.h settings/Appearance.cpp
    settings/ScaledFont.h settings/ScaledFont.cpp
    settings/PressableButtonStyle.h settings/PressableButtonStyle.cpp
    settings/SymbolIcons.h settings/SymbolIcons.cpp
    settings/SystemColors.h settings/SystemColors.cpp
    settings/RoundedSurface.h settings/RoundedSurface.cpp
    settings/Notice.h settings/Notice.cpp
)
qt_target_qml_sources(ledeboard_ui QML_FILES settings/SymbolIcon.qml settings/NoticeBar.qml)
