#pragma once
// Every vocabulary of the library derives from CLodrinVoc and is known to the
// rest of the system only through one process-wide registry that maps a name
// to a handle (1 to 1024, 0 for none) and a handle to the object.
//
// The registry owns nothing: it holds plain pointers, and whoever created a
// vocabulary frees it. A released entry keeps its handle, name and reference
// count, so a name registered again gets its old handle back.

#include <cstdint>

#include <lodrin_export.h>

class CLodrinVoc;

// One registry entry.
struct tagLodrinVocInfo {
    int32_t handle; // position + 1, fixed when the entry is created
    int32_t type;
    char name[24];  // compared byte for byte
    CLodrinVoc* object;
    uint32_t flags; // LODRIN_VOC_IN_USE
    int32_t references;
};

// One vocabulary type added by name (RegisterType).
struct tagLodrinVocType {
    int32_t id;
    char name[32];
};

inline constexpr uint32_t LODRIN_VOC_IN_USE = 0x1;

// The built-in vocabulary types.
inline constexpr int32_t LODRIN_TYPE_WORD_LIST = 1;  // CVocSearch
inline constexpr int32_t LODRIN_TYPE_WHOLE_TEXT = 2; // whole-text vocabularies

class LODRIN_EXPORT CLodrinMapVocHandle {
public:
    static constexpr int kMaxEntries = 1024;
    static constexpr int kMaxTypes = 32;
    static constexpr int kNameSize = 24;     // 23 characters and a NUL
    static constexpr int kTypeNameSize = 32; // 31 characters and a NUL
    static constexpr int32_t kFirstTypeId = 257;

    // Empty: no entries, no types.
    CLodrinMapVocHandle();
    CLodrinMapVocHandle& operator=(const CLodrinMapVocHandle&) = default;

private:
    friend class CLodrinVoc;

    // A handle, 0 when the registry is full or the name is too long.
    int32_t AddVoc(int32_t type, CLodrinVoc* voc, const char* name);
    // The object of the first entry in use with exactly this name, or null.
    CLodrinVoc* VocExist(const char* name);
    // The object of the entry with this handle if it is in use, or null.
    CLodrinVoc* GiveVoc(int32_t handle);
    // The first entry with this handle or name, in use or not, or null.
    tagLodrinVocInfo* GetVocInfo(int32_t handle);
    tagLodrinVocInfo* GetVocInfo(const char* name);
    // A type id from 257 on, 0 when the type records are full.
    int32_t AddType(const char* typeName);
    // Forgets every entry (their contents stay until they are taken again).
    void LodrinMapVocHandle();

    tagLodrinVocInfo entries[kMaxEntries];
    tagLodrinVocType types[kMaxTypes];
    int32_t entryCount;
    int32_t typeCount;
};

class LODRIN_EXPORT CLodrinVoc {
public:
    static constexpr int32_t kMagic = 5555;

    // The one registry of the process.
    static CLodrinMapVocHandle MapHndl;

    CLodrinVoc();
    // Copies magic, ready, error, handle, type and name; a copy is never the
    // library's own (see MarkOwnedByLibrary).
    CLodrinVoc(const CLodrinVoc& other);
    CLodrinVoc& operator=(const CLodrinVoc& other);
    virtual ~CLodrinVoc();

    // Releases the object's registry entry: 1, or 0 when no entry with its
    // handle holds this object. Derived classes free their contents too.
    virtual int32_t Destroy();

    static CLodrinVoc* VocExist(const char* name);
    static CLodrinVoc* GiveVoc(int32_t handle);

    // The entry's reference count after the change, -1 when the object's
    // handle has no entry. The count may go below 0.
    int32_t AddRef();
    int32_t Release();

    int32_t IsReady() const { return ready; }
    int32_t GetError() const { return error; }
    int32_t GetHandle() const { return handle; }
    int32_t GetType() const { return type; }
    const char* GetName() const { return name; }
    // 1 while the object still carries its magic number.
    int32_t ChkThisClass() const { return magic == kMagic ? 1 : 0; }

    // Empties the whole registry: no earlier handle is registered any more,
    // and the next registration gets handle 1. The objects are not touched.
    static void resetHndlMap();

    // The library's own objects (its standard set) are never deleted when a
    // client releases its last reference to them.
    void MarkOwnedByLibrary() { ownedByLibrary = true; }
    bool IsOwnedByLibrary() const { return ownedByLibrary; }

protected:
    // Registers `voc` under `name` (at most 23 characters): 1, or 0 for a
    // null object, a name too long or a full registry.
    int32_t Register(int32_t type, CLodrinVoc* voc, const char* name);
    int32_t RegisterType(const char* typeName);

    int32_t magic;
    int32_t ready;
    int32_t error;
    int32_t handle;
    int32_t type;
    char name[CLodrinMapVocHandle::kNameSize];

private:
    bool ownedByLibrary = false;
};
