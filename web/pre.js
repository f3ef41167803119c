// Runs before the program: the data folder lives in the browser's storage
// (IndexedDB) and is read in whole before the game starts.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("gridhold-data");
  FS.syncfs(true, function(err) {
    // Without storage (some private windows) the game still runs; nothing it
    // saves outlives the page, and the page says so once.
    if (err) console.warn("The browser's storage is not available; progress will not be kept: " + err);
    removeRunDependency("gridhold-data");
  });
});
