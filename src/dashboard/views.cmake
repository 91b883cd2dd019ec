# The dashboard: its view, search and beat filter, note card, access and empty states, and the
# C++ that holds their logic. The shared appearance pieces come with it.
include(settings/appearance-views.cmake)

target_sources(ledeboard_ui PRIVATE
    dashboard/ShortcutBinding.h dashboard/ShortcutBinding.cpp
    dashboard/CardDate.h dashboard/CardDate.cpp
    dashboard/StoryListModel.h dashboard/StoryListModel.cpp
    dashboard/DashboardController.h dashboard/DashboardController.cpp
)
target_link_libraries(ledeboard_ui PRIVATE PkgConfig::ICU)
qt_target_qml_sources(ledeboard_ui QML_FILES
    dashboard/DashboardView.qml
    dashboard/HeaderCard.qml
    dashboard/ToolbarCapsule.qml
    dashboard/ToolbarButton.qml
    dashboard/StatusPicker.qml
    dashboard/SearchRow.qml
    dashboard/ResultSummary.qml
    dashboard/BeatMenu.qml
    dashboard/StoryList.qml
    dashboard/NoteCard.qml
    dashboard/AccessDeniedState.qml
    dashboard/NotInstalledState.qml
    dashboard/ReadFailureLine.qml
    dashboard/EmptyListState.qml
    dashboard/StateButton.qml
    dashboard/CheckmarkMenuItem.qml
)
