// Runs inside the game's module before main: the saves live in the browser's IndexedDB, mounted
// at /documents and read in before the game opens its files, and written back after every save.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/documents';
  FS.mkdir(dir);
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    // Private modes may refuse storage: the game plays on, and its saves last for this visit.
    err('web: saves cannot be kept in this browser (' + e + '); they last until the page closes');
    return;
  }
  addRunDependency('grimtrail-saves');
  FS.syncfs(true, function (e) {
    if (e) err('web: the saved files could not be read back (' + e + '); starting without them');
    removeRunDependency('grimtrail-saves');
  });

  // A save is written to a temporary file and renamed over the old one; a corrupt file is
  // renamed aside and a finished game's save removed. Each of those ends with the files in a
  // state worth keeping, so each is written back at once. Writes that come while one is on its
  // way are gathered into the next.
  var busy = false, again = false;
  Module['grimtrailSyncs'] = 0;
  function writeBack() {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (e) {
      busy = false;
      if (e) err('web: the saves could not be written to the browser\'s storage (' + e + ')');
      else Module['grimtrailSyncs']++;
      if (again) {
        again = false;
        writeBack();
      }
    });
  }
  Module['grimtrailWriteBack'] = writeBack;
  function watching(name) {
    var original = FS[name];
    FS[name] = function (a, b) {
      var result = original.apply(FS, arguments);
      if (String(b || a).indexOf(dir + '/') === 0) writeBack();
      return result;
    };
  }
  watching('rename');
  watching('unlink');
});
