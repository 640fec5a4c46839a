/*
 * Wraps the engine's get and put calls so that callers exchange std::string values; both reads go
 * through GetInto and differ only in the DBT they prepare for it.
 */
#include "dserver/set_table.h"

#include <cstdlib>
#include <memory>

DBT SetDbt(const void* bytes, std::size_t size) {
  DBT d{};
  d.data = const_cast<void*>(bytes);
  d.size = static_cast<u_int32_t>(size);
  return d;
}

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

int GetInto(DB* db, const DBT& key, DBT& data, std::string& out,
            DB_TXN* txn) {
  // The engine allocates exactly what it returns, so a huge partial length
  // asked for never turns into a huge allocation.
  data.flags |= DB_DBT_MALLOC;
  DBT k = key;
  const int rc = db->get(db, txn, &k, &data, 0);
  // The engine's buffer is taken over only on success and freed once copied; on failure out keeps
  // its old contents.
  std::unique_ptr<void, FreeDeleter> owned(rc == 0 ? data.data : nullptr);
  if (rc != 0) return rc;
  out.assign(static_cast<const char*>(data.data), data.size);
  return 0;
}

}  // namespace

int SetGet(DB* db, const DBT& key, std::string& out, DB_TXN* txn) {
  DBT data{};
  return GetInto(db, key, data, out, txn);
}

int SetGetPart(DB* db, const DBT& key, uint32_t offset, uint32_t length,
               std::string& out, DB_TXN* txn) {
  DBT data{};
  data.flags = DB_DBT_PARTIAL;
  data.doff = offset;
  data.dlen = length;
  return GetInto(db, key, data, out, txn);
}

// The key is not const because with DB_APPEND the engine writes the new record number into it.
int SetPut(DB* db, DBT& key, const std::string& data, uint32_t flags,
           DB_TXN* txn) {
  DBT d = SetDbt(data);
  return db->put(db, txn, &key, &d, flags);
}

int SetPutPart(DB* db, DBT& key, uint32_t offset, const std::string& data,
               DB_TXN* txn) {
  DBT d = SetDbt(data);
  d.flags = DB_DBT_PARTIAL;
  d.doff = offset;
  // Replacing exactly as many bytes as are written keeps the rest in place: 4 bytes at offset 8
  // overwrite bytes 8 to 11.
  d.dlen = d.size;
  return db->put(db, txn, &key, &d, 0);
}
