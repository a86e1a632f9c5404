/*
 * Builds a FileDescriptorSet holding a single file, test.proto, through the protobuf API and
 * returns its serialized bytes, so no .proto source has to be compiled. ItemDescriptorSet does the
 * assembly; AddField writes one field, and AddMap uses it to write a map as a nested entry type
 * plus a repeated field. The calls share no state, since each one builds its set from scratch.
 */
#pragma once
// A serialized descriptor set for the "pb" module: test.Item with every kind of field (scalars of each
// wire type, bytes, enum, nested and repeated messages, packed and map fields) and the enum test.Kind.
#include <google/protobuf/descriptor.pb.h>

#include <string>

namespace mrv::test {

namespace pbdesc {
using FD = google::protobuf::FieldDescriptorProto;
inline void AddField(google::protobuf::DescriptorProto* m, const char* name, int number, FD::Type type,
                     bool repeated = false, const char* typeName = nullptr) {
    FD* f = m->add_field();
    f->set_name(name);
    f->set_number(number);
    f->set_type(type);
    f->set_label(repeated ? FD::LABEL_REPEATED : FD::LABEL_OPTIONAL);
    // Scalars leave the name unset. Enum and message fields pass one with a leading dot, such as
    // .test.Kind, which marks it as fully qualified.
    if (typeName) f->set_type_name(typeName);
}
// A protobuf map is a repeated message whose entries hold key as field 1 and value as field 2; the
// map_entry option makes readers treat it as a map.
inline void AddMap(google::protobuf::DescriptorProto* m, const char* name, int number, const char* entryName,
                   FD::Type key, FD::Type value) {
    google::protobuf::DescriptorProto* entry = m->add_nested_type();
    entry->set_name(entryName);
    entry->mutable_options()->set_map_entry(true);
    AddField(entry, "key", 1, key);
    AddField(entry, "value", 2, value);
    // The prefix is fixed, so m must be the message Item of package test.
    AddField(m, name, number, FD::TYPE_MESSAGE, true, (std::string(".test.Item.") + entryName).c_str());
}
}  // namespace pbdesc

// syntax "proto3" (open enums) or "proto2" (closed enums).
inline std::string ItemDescriptorSet(const char* syntax = "proto3") {
    using pbdesc::AddField;
    using pbdesc::FD;
    google::protobuf::FileDescriptorSet set;
    google::protobuf::FileDescriptorProto* file = set.add_file();
    file->set_name("test.proto");
    file->set_package("test");
    file->set_syntax(syntax);
    google::protobuf::EnumDescriptorProto* kind = file->add_enum_type();
    kind->set_name("Kind");
    const char* names[] = {"NONE", "A", "B"};
    // Numbering from 0 gives NONE=0, A=1, B=2; proto3 requires the first enum value to be zero.
    for (int i = 0; i < 3; ++i) {
        auto* v = kind->add_value();
        v->set_name(names[i]);
        v->set_number(i);
    }
    google::protobuf::DescriptorProto* item = file->add_message_type();
    item->set_name("Item");
    AddField(item, "id", 1, FD::TYPE_INT32);
    AddField(item, "name", 2, FD::TYPE_STRING);
    AddField(item, "blob", 3, FD::TYPE_BYTES);
    AddField(item, "tags", 4, FD::TYPE_INT32, true);
    AddField(item, "kind", 5, FD::TYPE_ENUM, false, ".test.Kind");
    // child and items refer back to Item itself, so messages can nest to any depth.
    AddField(item, "child", 6, FD::TYPE_MESSAGE, false, ".test.Item");
    AddField(item, "items", 7, FD::TYPE_MESSAGE, true, ".test.Item");
    AddField(item, "score", 8, FD::TYPE_DOUBLE);
    AddField(item, "flag", 9, FD::TYPE_BOOL);
    AddField(item, "big", 10, FD::TYPE_UINT64);
    AddField(item, "neg", 11, FD::TYPE_SINT32);
    pbdesc::AddMap(item, "counts", 12, "CountsEntry", FD::TYPE_STRING, FD::TYPE_INT32);
    AddField(item, "fixed", 13, FD::TYPE_FIXED32);
    AddField(item, "offsets", 14, FD::TYPE_SINT64, true);
    pbdesc::AddMap(item, "labels", 15, "LabelsEntry", FD::TYPE_INT32, FD::TYPE_STRING);
    return set.SerializeAsString();
}

}  // namespace mrv::test
