file(READ ${IN} text)
file(WRITE ${OUT} "// Generated from config/settings.json.\nnamespace mrv { extern const char* const kDefaultSettingsJson = R\"MRVSETTINGS(${text})MRVSETTINGS\"; }\n")
