# Web requests: libcurl (OpenSSL flavour), driven by one worker thread inside the engine.
find_package(CURL REQUIRED)
target_link_libraries(florimo_engine PRIVATE CURL::libcurl)
