// The Node build of the headless game sees the real environment (HOME, XDG_DATA_HOME, ...), as the native game
// does: emscripten otherwise gives a program a made-up one, and the data directory would land in
// /home/web_user on the real file system.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
