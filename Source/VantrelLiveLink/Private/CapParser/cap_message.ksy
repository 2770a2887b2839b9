# CAP: the message format of the camera's TCP control connection.
#
# One received packet holds whole messages back to back. A message is an 8-byte header and a body
# of exactly header.length bytes; the body is a run of typed values that fills it exactly.
# cap_message.h/.cpp are generated from this file by Tools/KaitaiGenerate/generate.js; edit this
# file, regenerate, and commit both.
meta:
  id: cap_message
  endian: be
seq:
  - id: items
    type: item
    repeat: eos
types:
  item:
    seq:
      - id: header
        type: header
      # Sized, so the body gets its own substream: a value that overruns the body fails here
      # instead of reading into the next message.
      - id: body
        size: header.length
        type: body
  header:
    seq:
      - id: length
        type: u4
      - id: byte4
        type: u1
      - id: byte5
        type: u1
      - id: command
        type: u2
  body:
    seq:
      - id: values
        type: value
        repeat: eos
  value:
    seq:
      - id: type
        type: u2
      # Types outside 1..11 carry no payload: the next value starts right after the type word.
      #
      # s1 .. str share their names with built-in types, so they are named by their path here.
      # bytes and blob must stay plain names: with every case given as a path, compiler 0.11
      # takes the payload for one class (s1_t) instead of the common kaitai::kstruct base.
      - id: payload
        type:
          switch-on: type
          cases:
            1: cap_message::s1
            2: cap_message::u1
            3: cap_message::s2
            4: cap_message::u2
            5: cap_message::s4
            6: cap_message::u4
            7: cap_message::f4
            8: cap_message::f8
            9: cap_message::str
            10: bytes
            11: blob
  s1:
    seq:
      - id: value
        type: s1
  u1:
    seq:
      - id: value
        type: u1
  s2:
    seq:
      - id: value
        type: s2
  u2:
    seq:
      - id: value
        type: u2
  s4:
    seq:
      - id: value
        type: s4
  u4:
    seq:
      - id: value
        type: u4
  f4:
    seq:
      - id: value
        type: f4
  f8:
    seq:
      - id: value
        type: f8
  # Text is kept as the bytes received: no encoding is given, so nothing is converted.
  str:
    seq:
      - id: len
        type: u4
      - id: value
        size: len
  bytes:
    seq:
      - id: len
        type: u4
      - id: value
        size: len
  blob:
    seq:
      - id: len
        type: u4
      - id: value
        size: len
