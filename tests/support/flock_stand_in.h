#pragma once
// A stand-in for the C library's flock in the whole test program that holds one, for homes whose
// file system locks otherwise than a local disk: while a FlockStandIn lives, flock behaves as it
// was told. Outside one, flock is the C library's own.

class FlockStandIn {
public:
    enum class Behaviour {
        // As on NFS, which carries flock as a record lock: an exclusive lock on a descriptor open
        // only for reading fails with EBADF (flock(2)).
        exclusiveNeedsWriting,
        // As on a file system that keeps no locks (an NFS home without its lock service): every
        // lock fails with ENOLCK.
        noLocks,
    };
    explicit FlockStandIn(Behaviour behaviour);
    ~FlockStandIn();
    FlockStandIn(const FlockStandIn&) = delete;
    FlockStandIn& operator=(const FlockStandIn&) = delete;
};
