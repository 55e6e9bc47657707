# Web requests: libcurl (OpenSSL flavour), driven by one worker thread inside the engine.
# The browser build uses the page's fetch instead (platform/web/WebRequestFetch.cpp).
if(NOT EMSCRIPTEN)
  find_package(CURL REQUIRED)
  target_link_libraries(florimo_engine PRIVATE CURL::libcurl)
endif()
