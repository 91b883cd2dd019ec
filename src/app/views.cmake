target_sources(ledeboard_ui PRIVATE
    app/QmlSharedObjects.h app/QmlSharedObjects.cpp
    app/CaptureForm.h app/CaptureForm.cpp
    app/CapturePanelWindow.h app/CapturePanelWindow.cpp
    app/CapturePanel.h app/CapturePanel.cpp
)
qt_target_qml_sources(ledeboard_ui QML_FILES
    app/CapturePanelView.qml
    app/MenuBarContent.qml
    app/PanelButton.qml
)
