# Files of printing/: CORE_SOURCES are pure, APP_SOURCES use the platform layer.
