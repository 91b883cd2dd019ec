# The application shell: the tray application around the views.
target_sources(ledeboard_ui PRIVATE
    app/AppDelegate.h app/AppDelegate.cpp
    app/LedeboardApp.h app/LedeboardApp.cpp
    app/SingleInstance.h app/SingleInstance.cpp
    app/TrayIcon.h app/TrayIcon.cpp
)
target_link_libraries(ledeboard_ui PUBLIC ledeboard_cli ledeboard_demo Qt6::Network)
