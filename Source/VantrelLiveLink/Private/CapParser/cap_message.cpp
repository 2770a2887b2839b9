// This is a generated file! Please edit source .ksy file and use kaitai-struct-compiler to rebuild

#include "cap_message.h"

// The root reads the whole stream in its constructor. A null p__root marks this object as the
// root, so m__root points to itself and every child is handed the same root.
cap_message_t::cap_message_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root ? p__root : this;
    m_items = nullptr;
    // Any read past the end throws out of the constructor, so a cap_message_t exists only when
    // every message in the stream was read whole.
    _read();
}

void cap_message_t::_read() {
    m_items = std::unique_ptr<std::vector<std::unique_ptr<item_t>>>(new std::vector<std::unique_ptr<item_t>>());
    {
        int i = 0;
        // Messages are read back to back until the stream is exhausted. Trailing bytes too short
        // for a header or a body therefore make the whole parse throw.
        while (!m__io->is_eof()) {
            // Each item reads from the shared stream and leaves it positioned at the start of the
            // next message.
            m_items->push_back(std::unique_ptr<item_t>(new item_t(m__io, this, m__root)));
            i++;
        }
    }
}

cap_message_t::~cap_message_t() {
    _clean_up();
}

// Nothing is released by hand: every child is held by a unique_ptr.
void cap_message_t::_clean_up() {
}

cap_message_t::blob_t::blob_t(kaitai::kstream* p__io, cap_message_t::value_t* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::blob_t::_read() {
    // A 4-byte big-endian length, then that many bytes. read_bytes throws when fewer remain, and
    // because this stream is the body's own, a length that runs past the body fails here.
    m_len = m__io->read_u4be();
    m_value = m__io->read_bytes(len());
}

cap_message_t::blob_t::~blob_t() {
    _clean_up();
}

void cap_message_t::blob_t::_clean_up() {
}

cap_message_t::body_t::body_t(kaitai::kstream* p__io, cap_message_t::item_t* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    m_values = nullptr;
    _read();
}

void cap_message_t::body_t::_read() {
    // Values are read until the body's stream ends, so a body of length 0 gives an empty list.
    m_values = std::unique_ptr<std::vector<std::unique_ptr<value_t>>>(new std::vector<std::unique_ptr<value_t>>());
    {
        int i = 0;
        while (!m__io->is_eof()) {
            m_values->push_back(std::unique_ptr<value_t>(new value_t(m__io, this, m__root)));
            i++;
        }
    }
}

cap_message_t::body_t::~body_t() {
    _clean_up();
}

void cap_message_t::body_t::_clean_up() {
}

cap_message_t::bytes_t::bytes_t(kaitai::kstream* p__io, cap_message_t::value_t* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::bytes_t::_read() {
    // The same layout as blob_t and str_t: a length word, then the bytes.
    m_len = m__io->read_u4be();
    m_value = m__io->read_bytes(len());
}

cap_message_t::bytes_t::~bytes_t() {
    _clean_up();
}

void cap_message_t::bytes_t::_clean_up() {
}

cap_message_t::f4_t::f4_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::f4_t::_read() {
    // A big-endian IEEE single of 4 bytes.
    m_value = m__io->read_f4be();
}

cap_message_t::f4_t::~f4_t() {
    _clean_up();
}

void cap_message_t::f4_t::_clean_up() {
}

cap_message_t::f8_t::f8_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::f8_t::_read() {
    // A big-endian IEEE double of 8 bytes.
    m_value = m__io->read_f8be();
}

cap_message_t::f8_t::~f8_t() {
    _clean_up();
}

void cap_message_t::f8_t::_clean_up() {
}

cap_message_t::header_t::header_t(kaitai::kstream* p__io, cap_message_t::item_t* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::header_t::_read() {
    // The 8 header bytes in wire order: the big-endian length, two single bytes, then the
    // big-endian command.
    m_length = m__io->read_u4be();
    m_byte4 = m__io->read_u1();
    m_byte5 = m__io->read_u1();
    m_command = m__io->read_u2be();
}

cap_message_t::header_t::~header_t() {
    _clean_up();
}

void cap_message_t::header_t::_clean_up() {
}

cap_message_t::item_t::item_t(kaitai::kstream* p__io, cap_message_t* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    m_header = nullptr;
    m_body = nullptr;
    m__io__raw_body = nullptr;
    _read();
}

void cap_message_t::item_t::_read() {
    m_header = std::unique_ptr<header_t>(new header_t(m__io, this, m__root));
    // Exactly length bytes are taken from the packet stream as the body. Fewer left means a throw,
    // so a message cut short fails the whole packet.
    m__raw_body = m__io->read_bytes(header()->length());
    // The values are then read from a stream over that copy alone, so none of them can run into
    // the next message. A body that does not end on a value boundary throws: for example, a 3-byte
    // body holding type 3 leaves one byte for a 2-byte s2.
    m__io__raw_body = std::unique_ptr<kaitai::kstream>(new kaitai::kstream(m__raw_body));
    // The body holds a raw pointer to that stream, which m__io__raw_body owns.
    m_body = std::unique_ptr<body_t>(new body_t(m__io__raw_body.get(), this, m__root));
}

cap_message_t::item_t::~item_t() {
    _clean_up();
}

void cap_message_t::item_t::_clean_up() {
}

cap_message_t::s1_t::s1_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::s1_t::_read() {
    // One signed byte; the decoder sign-extends it.
    m_value = m__io->read_s1();
}

cap_message_t::s1_t::~s1_t() {
    _clean_up();
}

void cap_message_t::s1_t::_clean_up() {
}

cap_message_t::s2_t::s2_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::s2_t::_read() {
    // Two bytes, big-endian and signed.
    m_value = m__io->read_s2be();
}

cap_message_t::s2_t::~s2_t() {
    _clean_up();
}

void cap_message_t::s2_t::_clean_up() {
}

cap_message_t::s4_t::s4_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::s4_t::_read() {
    // Four bytes, big-endian and signed.
    m_value = m__io->read_s4be();
}

cap_message_t::s4_t::~s4_t() {
    _clean_up();
}

void cap_message_t::s4_t::_clean_up() {
}

cap_message_t::str_t::str_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::str_t::_read() {
    m_len = m__io->read_u4be();
    // The text bytes are kept exactly as they are, with no character decoding.
    m_value = m__io->read_bytes(len());
}

cap_message_t::str_t::~str_t() {
    _clean_up();
}

void cap_message_t::str_t::_clean_up() {
}

cap_message_t::u1_t::u1_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::u1_t::_read() {
    m_value = m__io->read_u1();
}

cap_message_t::u1_t::~u1_t() {
    _clean_up();
}

void cap_message_t::u1_t::_clean_up() {
}

cap_message_t::u2_t::u2_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::u2_t::_read() {
    m_value = m__io->read_u2be();
}

cap_message_t::u2_t::~u2_t() {
    _clean_up();
}

void cap_message_t::u2_t::_clean_up() {
}

cap_message_t::u4_t::u4_t(kaitai::kstream* p__io, kaitai::kstruct* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::u4_t::_read() {
    // Four bytes, big-endian and unsigned.
    m_value = m__io->read_u4be();
}

cap_message_t::u4_t::~u4_t() {
    _clean_up();
}

void cap_message_t::u4_t::_clean_up() {
}

cap_message_t::value_t::value_t(kaitai::kstream* p__io, cap_message_t::body_t* p__parent, cap_message_t* p__root) : kaitai::kstruct(p__io) {
    m__parent = p__parent;
    m__root = p__root;
    _read();
}

void cap_message_t::value_t::_read() {
    // The type word comes first. n_payload stays true until a known code clears it, so it marks a
    // value that has no payload.
    m_type = m__io->read_u2be();
    n_payload = true;
    // Codes 1..11 each read their payload directly after the type word. Any other code consumes
    // only these 2 bytes and leaves m_payload empty, which CheckBody in the framer also assumes.
    switch (type()) {
    case 1: {
        n_payload = false;
        m_payload = std::unique_ptr<cap_message_t::s1_t>(new cap_message_t::s1_t(m__io, this, m__root));
        break;
    }
    // The order of the cases does not matter; each code selects one payload class.
    case 10: {
        n_payload = false;
        m_payload = std::unique_ptr<bytes_t>(new bytes_t(m__io, this, m__root));
        break;
    }
    case 11: {
        n_payload = false;
        m_payload = std::unique_ptr<blob_t>(new blob_t(m__io, this, m__root));
        break;
    }
    case 2: {
        n_payload = false;
        m_payload = std::unique_ptr<cap_message_t::u1_t>(new cap_message_t::u1_t(m__io, this, m__root));
        break;
    }
    case 3: {
        n_payload = false;
        m_payload = std::unique_ptr<cap_message_t::s2_t>(new cap_message_t::s2_t(m__io, this, m__root));
        break;
    }
    case 4: {
        n_payload = false;
        m_payload = std::unique_ptr<cap_message_t::u2_t>(new cap_message_t::u2_t(m__io, this, m__root));
        break;
    }
    case 5: {
        n_payload = false;
        m_payload = std::unique_ptr<cap_message_t::s4_t>(new cap_message_t::s4_t(m__io, this, m__root));
        break;
    }
    case 6: {
        n_payload = false;
        m_payload = std::unique_ptr<cap_message_t::u4_t>(new cap_message_t::u4_t(m__io, this, m__root));
        break;
    }
    case 7: {
        n_payload = false;
        m_payload = std::unique_ptr<cap_message_t::f4_t>(new cap_message_t::f4_t(m__io, this, m__root));
        break;
    }
    case 8: {
        n_payload = false;
        m_payload = std::unique_ptr<cap_message_t::f8_t>(new cap_message_t::f8_t(m__io, this, m__root));
        break;
    }
    case 9: {
        n_payload = false;
        m_payload = std::unique_ptr<cap_message_t::str_t>(new cap_message_t::str_t(m__io, this, m__root));
        break;
    }
    }
}

cap_message_t::value_t::~value_t() {
    _clean_up();
}

void cap_message_t::value_t::_clean_up() {
    // The payload is owned by m_payload, so nothing is freed here.
    if (!n_payload) {
    }
}
