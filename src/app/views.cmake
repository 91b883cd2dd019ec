target_sources(ledeboard_ui PRIVATE
    app/QmlSharedObjects.h app/QmlSharedObjects.cpp
)
