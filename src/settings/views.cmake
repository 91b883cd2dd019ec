# The settings window and the form pieces it is made of.
target_sources(ledeboard_ui PRIVATE
    settings/TextSizeChoice.h settings/TextSizeChoice.cpp
    settings/ThemeSwatchModel.h settings/ThemeSwatchModel.cpp
    settings/ShortcutRowsModel.h settings/ShortcutRowsModel.cpp
    settings/SwatchCircle.h settings/SwatchCircle.cpp
)
qt_target_qml_sources(ledeboard_ui QML_FILES
    settings/SegmentedPicker.qml
    settings/FormSection.qml
    settings/FormRow.qml
    settings/ThemeGrid.qml
    settings/SettingsView.qml
)
