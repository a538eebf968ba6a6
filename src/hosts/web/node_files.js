// The replay host's file calls on node that emscripten 3.1.6 gets wrong with NODERAWFS: fsync
// looks for a mount that raw node files lack and throws, so it goes to node's own fsync.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function(fd) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      require('fs').fsyncSync(stream.nfd);
      return 0;
    } catch (e) {
      if (e.code === 'EINVAL' || e.code === 'ENOTSUP') return 28;  // EINVAL: nothing to sync
      if (typeof FS != 'undefined' && e instanceof FS.ErrnoError) return e.errno;
      return 29;  // EIO
    }
  },
});
