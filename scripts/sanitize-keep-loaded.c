/* Preloaded into sanitized runs: libraries are never unloaded, so LeakSanitizer can name the GL
 * driver's frames at exit (an unloaded driver shows as an unknown module that no suppression
 * can match) and allocations the driver still holds stay reachable through its globals. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
