#pragma once
// A stand-in for the C library's fcntl in the whole test program that holds one, for homes whose
// file system keeps no record locks (an NFS home without its lock service): while a
// RecordLockStandIn lives, every record lock, of a process or of an open file description, fails
// with ENOLCK. Every other request, and every request outside one, is the C library's own.

class RecordLockStandIn {
public:
    RecordLockStandIn();
    ~RecordLockStandIn();
    RecordLockStandIn(const RecordLockStandIn&) = delete;
    RecordLockStandIn& operator=(const RecordLockStandIn&) = delete;
};
