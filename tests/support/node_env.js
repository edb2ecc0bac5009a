// Put in front of each test under node (--pre-js): the test sees the folder CTest gives it for
// its files (STAMPEDE_TEST_TMP, one per build tree). Emscripten's C environment does not take
// node's own, and every process is pid 42 there, so without it tests of two build trees run at
// once would share /tmp/stampede-tests/<test>-42.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  if (typeof process !== 'undefined' && process.env['STAMPEDE_TEST_TMP'])
    ENV['STAMPEDE_TEST_TMP'] = process.env['STAMPEDE_TEST_TMP'];
});
