// The headless core under node sees the shell's environment, as the desktop
// program does ($HOME and $XDG_DATA_HOME for its data folder, $DUSTLINE_...).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
