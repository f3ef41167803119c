// Linked into sanitized builds only. The GL driver is loaded and unloaded by
// the window host; what it keeps allocated is reported as leaked at exit, and
// once it is unloaded the report can no longer name it, so the suppressions
// file (scripts/lsan.supp) could not match it. Libraries therefore stay mapped
// until the process ends.
extern "C" int dlclose(void*) { return 0; }
