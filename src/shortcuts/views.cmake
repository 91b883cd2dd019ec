target_sources(ledeboard_ui PRIVATE
    shortcuts/ShortcutKeys.h shortcuts/ShortcutKeys.cpp
    shortcuts/RecorderView.h shortcuts/RecorderView.cpp
)
qt_target_qml_sources(ledeboard_ui QML_FILES
    shortcuts/ShortcutRecorder.qml
)
