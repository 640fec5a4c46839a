// Thin helpers over Berkeley DB record calls for the result-set store: whole
// and partial reads into a std::string and whole and partial writes, each
// inside `txn` when one is given. Each returns the engine's code (0,
// DB_NOTFOUND, ...). Use from one thread per handle.
#ifndef TARVINO_DSERVER_SET_TABLE_H_
#define TARVINO_DSERVER_SET_TABLE_H_

#include <db.h>

#include <cstdint>
#include <span>
#include <string>

// A key or data DBT over bytes owned by the caller.
DBT SetDbt(const void* bytes, std::size_t size);
inline DBT SetDbt(const std::string& s) { return SetDbt(s.data(), s.size()); }

// Reads the whole record of `key` into `out`.
int SetGet(DB* db, const DBT& key, std::string& out, DB_TXN* txn = nullptr);
// Reads at most `length` bytes from `offset` of the record of `key`; fewer at
// the record's end, none past it.
int SetGetPart(DB* db, const DBT& key, uint32_t offset, uint32_t length,
               std::string& out, DB_TXN* txn = nullptr);
// Writes `data` as the whole record (flags as DB->put, e.g. DB_NOOVERWRITE).
int SetPut(DB* db, DBT& key, const std::string& data, uint32_t flags,
           DB_TXN* txn = nullptr);
// Writes `data` over the bytes at `offset` of the existing record.
int SetPutPart(DB* db, DBT& key, uint32_t offset, const std::string& data,
               DB_TXN* txn = nullptr);

inline std::span<const unsigned char> SetBytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

#endif  // TARVINO_DSERVER_SET_TABLE_H_
