qt_target_qml_sources(ledeboard_ui QML_FILES
    settings/SegmentedPicker.qml
)
