/*
 * Declares a parser for a stream of CAP messages built on the kaitai::kstruct and kaitai::kstream
 * runtime. The top-level object owns a list of item_t messages. Each item pairs a header_t with a
 * body_t, and the body is read from a separate stream over its own raw bytes. A body holds a
 * sequence of value_t entries, and each entry carries a uint16 type code plus a payload object
 * whose concrete class depends on that code. Every child owns what it reads through
 * std::unique_ptr, while _root and _parent are non-owning back-pointers. Reads throw
 * kaitai::end_of_stream_error when a length taken from the wire outruns the bytes left.
 */
#pragma once

// This is a generated file! Please edit source .ksy file and use kaitai-struct-compiler to rebuild

class cap_message_t;

#include "kaitai/kaitaistruct.h"
#include <stdint.h>
#include <memory>
#include <vector>

#if KAITAI_STRUCT_VERSION < 11000L
#error "Incompatible Kaitai Struct C++/STL API: version 0.11 or later is required"
#endif

// Root of the parse tree; destroying it frees every item, body, value and payload beneath it.
class cap_message_t : public kaitai::kstruct {

public:
    class blob_t;
    class body_t;
    class bytes_t;
    class f4_t;
    class f8_t;
    class header_t;
    class item_t;
    class s1_t;
    class s2_t;
    class s4_t;
    class str_t;
    class u1_t;
    class u2_t;
    class u4_t;
    class value_t;

    // When no root is given, the object is taken to be its own root; p__io must outlive this
    // object because kstruct keeps only the pointer.
    cap_message_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

private:
    void _read();
    void _clean_up();

public:
    ~cap_message_t();

    // Payload for the blob type code, which has the same layout as the bytes type: a uint32
    // length, then that many bytes.
    class blob_t : public kaitai::kstruct {

    public:

        blob_t(kaitai::kstream* p__io, cap_message_t::value_t* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~blob_t();

    private:
        // Length as sent; kstream checks it against the bytes left before reading, so a value up
        // to 4 GiB cannot force an allocation.
        uint32_t m_len;
        std::string m_value;
        cap_message_t* m__root;
        cap_message_t::value_t* m__parent;

    public:
        uint32_t len() const { return m_len; }
        // Returns the bytes by value, which copies them on each call; keep the result rather than
        // calling repeatedly.
        std::string value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        cap_message_t::value_t* _parent() const { return m__parent; }
    };

    // Contents of one message body: the values in the order they appear in the body's own
    // substream.
    class body_t : public kaitai::kstruct {

    public:

        body_t(kaitai::kstream* p__io, cap_message_t::item_t* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~body_t();

    private:
        // Each value owns its payload, so releasing this vector releases every payload beneath it.
        std::unique_ptr<std::vector<std::unique_ptr<value_t>>> m_values;
        cap_message_t* m__root;
        cap_message_t::item_t* m__parent;

    public:
        std::vector<std::unique_ptr<value_t>>* values() const { return m_values.get(); }
        cap_message_t* _root() const { return m__root; }
        cap_message_t::item_t* _parent() const { return m__parent; }
    };

    // Payload for the bytes type code; the value is raw bytes, not text.
    class bytes_t : public kaitai::kstruct {

    public:

        bytes_t(kaitai::kstream* p__io, cap_message_t::value_t* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~bytes_t();

    private:
        uint32_t m_len;
        std::string m_value;
        cap_message_t* m__root;
        cap_message_t::value_t* m__parent;

    public:
        uint32_t len() const { return m_len; }
        std::string value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        cap_message_t::value_t* _parent() const { return m__parent; }
    };

    // f4_t through u4_t each wrap one big-endian number read by the matching kstream reader; their
    // parent is typed as kstruct because value_t holds its payload through that base.
    class f4_t : public kaitai::kstruct {

    public:

        f4_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~f4_t();

    private:
        float m_value;
        cap_message_t* m__root;
        kaitai::kstruct* m__parent;

    public:
        float value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        kaitai::kstruct* _parent() const { return m__parent; }
    };

    class f8_t : public kaitai::kstruct {

    public:

        f8_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~f8_t();

    private:
        double m_value;
        cap_message_t* m__root;
        kaitai::kstruct* m__parent;

    public:
        double value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        kaitai::kstruct* _parent() const { return m__parent; }
    };

    // Fixed 8-byte message header, read big-endian in the order the fields are declared.
    class header_t : public kaitai::kstruct {

    public:

        header_t(kaitai::kstream* p__io, cap_message_t::item_t* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~header_t();

    private:
        // Body length in bytes, excluding the header itself.
        uint32_t m_length;
        uint8_t m_byte4;
        uint8_t m_byte5;
        // Compared with the CapProtocol command constants to tell message kinds apart.
        uint16_t m_command;
        cap_message_t* m__root;
        cap_message_t::item_t* m__parent;

    public:
        uint32_t length() const { return m_length; }
        uint8_t byte4() const { return m_byte4; }
        uint8_t byte5() const { return m_byte5; }
        uint16_t command() const { return m_command; }
        cap_message_t* _root() const { return m__root; }
        cap_message_t::item_t* _parent() const { return m__parent; }
    };

    // One message. The body is read first as raw bytes into m__raw_body, and body_t is then parsed
    // from m__io__raw_body, so a malformed body cannot read past its own end into the next
    // message.
    class item_t : public kaitai::kstruct {

    public:

        item_t(kaitai::kstream* p__io, cap_message_t* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~item_t();

    private:
        std::unique_ptr<header_t> m_header;
        std::unique_ptr<body_t> m_body;
        cap_message_t* m__root;
        cap_message_t* m__parent;
        // Raw body bytes; the substream below holds its own copy of them.
        std::string m__raw_body;
        // Owned here because body_t reads from it through a raw pointer; it has to outlive m_body.
        std::unique_ptr<kaitai::kstream> m__io__raw_body;

    public:
        header_t* header() const { return m_header.get(); }
        body_t* body() const { return m_body.get(); }
        cap_message_t* _root() const { return m__root; }
        cap_message_t* _parent() const { return m__parent; }
        std::string _raw_body() const { return m__raw_body; }
        // A raw pointer into this item; it is valid only while the item is alive.
        kaitai::kstream* _io__raw_body() const { return m__io__raw_body.get(); }
    };

    class s1_t : public kaitai::kstruct {

    public:

        s1_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~s1_t();

    private:
        int8_t m_value;
        cap_message_t* m__root;
        kaitai::kstruct* m__parent;

    public:
        int8_t value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        kaitai::kstruct* _parent() const { return m__parent; }
    };

    class s2_t : public kaitai::kstruct {

    public:

        s2_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~s2_t();

    private:
        int16_t m_value;
        cap_message_t* m__root;
        kaitai::kstruct* m__parent;

    public:
        int16_t value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        kaitai::kstruct* _parent() const { return m__parent; }
    };

    class s4_t : public kaitai::kstruct {

    public:

        s4_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~s4_t();

    private:
        int32_t m_value;
        cap_message_t* m__root;
        kaitai::kstruct* m__parent;

    public:
        int32_t value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        kaitai::kstruct* _parent() const { return m__parent; }
    };

    class str_t : public kaitai::kstruct {

    public:

        str_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~str_t();

    private:
        uint32_t m_len;
        std::string m_value;
        cap_message_t* m__root;
        kaitai::kstruct* m__parent;

    public:
        uint32_t len() const { return m_len; }
        std::string value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        kaitai::kstruct* _parent() const { return m__parent; }
    };

    class u1_t : public kaitai::kstruct {

    public:

        u1_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~u1_t();

    private:
        uint8_t m_value;
        cap_message_t* m__root;
        kaitai::kstruct* m__parent;

    public:
        uint8_t value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        kaitai::kstruct* _parent() const { return m__parent; }
    };

    class u2_t : public kaitai::kstruct {

    public:

        u2_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~u2_t();

    private:
        uint16_t m_value;
        cap_message_t* m__root;
        kaitai::kstruct* m__parent;

    public:
        uint16_t value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        kaitai::kstruct* _parent() const { return m__parent; }
    };

    class u4_t : public kaitai::kstruct {

    public:

        u4_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~u4_t();

    private:
        uint32_t m_value;
        cap_message_t* m__root;
        kaitai::kstruct* m__parent;

    public:
        uint32_t value() const { return m_value; }
        cap_message_t* _root() const { return m__root; }
        kaitai::kstruct* _parent() const { return m__parent; }
    };

    // One typed value: a uint16 type code followed by a payload whose layout that code selects.
    class value_t : public kaitai::kstruct {

    public:

        value_t(kaitai::kstream* p__io, cap_message_t::body_t* p__parent = nullptr, cap_message_t* p__root = nullptr);

    private:
        void _read();
        void _clean_up();

    public:
        ~value_t();

    private:
        // Type code matching the CapProtocol ValueType constants; it decides which class payload()
        // really points to.
        uint16_t m_type;
        // Held as the base class; the caller downcasts according to type(), for example to u2_t
        // when type() is ValueTypeU2.
        std::unique_ptr<kaitai::kstruct> m_payload;
        // Flag reported by _is_null_payload; codes that carry no payload leave nothing to
        // downcast.
        bool n_payload;

    public:
        // Calls payload() before returning the flag; its result is discarded.
        bool _is_null_payload() { payload(); return n_payload; };

    private:
        cap_message_t* m__root;
        cap_message_t::body_t* m__parent;

    public:
        uint16_t type() const { return m_type; }
        kaitai::kstruct* payload() const { return m_payload.get(); }
        cap_message_t* _root() const { return m__root; }
        cap_message_t::body_t* _parent() const { return m__parent; }
    };

private:
    // Messages in the order they were read from the stream.
    std::unique_ptr<std::vector<std::unique_ptr<item_t>>> m_items;
    cap_message_t* m__root;
    kaitai::kstruct* m__parent;

public:
    // A non-owning pointer; the vector and its items live as long as this object.
    std::vector<std::unique_ptr<item_t>>* items() const { return m_items.get(); }
    cap_message_t* _root() const { return m__root; }
    kaitai::kstruct* _parent() const { return m__parent; }
};
