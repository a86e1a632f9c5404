// The language-library types from Lua: byte readers and writers over memory streams, the integer list,
// enumerators (also as frame tasks), the any-value containers and the binding flags.
#include "core/lua_core.h"
#include "lua/lua_lua.h"
#include "support/lua_world_test.h"

namespace {

class SysTypes : public mrv::test::LuaWorldTest {
  protected:
    // Both sets of types are registered before Install, after which the scripts find them under
    // CS.Sys.
    SysTypes() {
        mrv::RegisterCore(reg);
        RegisterLua(reg);
        Install();
    }
};

TEST_F(SysTypes, WriterAndReaderRoundTripLittleEndian) {
    // The offset of the long text adds up the fields before it: 4+2+4+8+1+1+8 bytes, then a
    // one-byte prefix and six bytes for 'héllo', whose é takes two in UTF-8. That makes 35. The
    // prefix holds seven bits a byte, lowest first, with the top bit set while more follow: 200
    // gives 0x48 with that bit, so C8, then 01.
    Run(R"(
        local S = CS.Sys
        local w = S.ByteWriter()
        w:WriteInt32(-2) w:WriteUInt16(0xBEEF) w:WriteSingle(1.5) w:WriteDouble(-0.25)
        w:WriteBoolean(true) w:WriteByte(255) w:WriteInt64(1 << 40) w:WriteString('héllo')
        w:WriteString(string.rep('x', 200)) w:WriteBytes('\0\1')
        local bytes = w:ToArray()
        -- little-endian on the wire: -2 is FE FF FF FF, 0xBEEF is EF BE, 1.5f is 00 00 C0 3F
        assert(bytes:sub(1, 10) == '\xFE\xFF\xFF\xFF\xEF\xBE\x00\x00\xC0\x3F', 'layout')
        -- a 200-byte text has a two-byte length prefix: C8 01
        local at = 4 + 2 + 4 + 8 + 1 + 1 + 8 + 1 + 6
        assert(bytes:sub(at + 1, at + 2) == '\xC8\x01', 'prefix')
        local r = S.ByteReader(S.MemoryStream(bytes))
        assert(r:ReadInt32() == -2 and r:ReadUInt16() == 0xBEEF and r:ReadSingle() == 1.5)
        assert(r:ReadDouble() == -0.25 and r:ReadBoolean() == true and r:ReadByte() == 255)
        assert(r:ReadInt64() == 1 << 40 and r:ReadString() == 'héllo' and #r:ReadString() == 200)
        assert(r:ReadBytes(5) == '\0\1')  -- fewer at the end
        assert(r.BaseStream.Position == #bytes)
    )");
}

TEST_F(SysTypes, ShortReadsAreClearErrorsThatMoveNothing) {
    // Three bytes are too few for an Int32 but enough for an Int16. The failed read must leave the
    // position at 0, or the next one would not see bytes 1 and 2 as 0x0201.
    Run("r = CS.Sys.ByteReader('\\1\\2\\3') s = r.BaseStream");
    EXPECT_NE(ErrorOf("r:ReadInt32()").find("end of stream: ReadInt32 needs 4 bytes, 3 left at position 0"),
              std::string::npos);
    Run("assert(s.Position == 0 and r:ReadInt16() == 0x0201 and s.Position == 2)");
    // A length prefix promising more than is there, and one that never ends.
    Run("r2 = CS.Sys.ByteReader('\\5ab') r3 = CS.Sys.ByteReader('\\255\\255\\255\\255\\255\\255')");
    // The message counts the two bytes left after the prefix, yet the position returns to before
    // the prefix, so the whole read is undone.
    EXPECT_NE(ErrorOf("r2:ReadString()").find("ReadString needs 5 bytes, 2 left"), std::string::npos);
    // All six bytes say that more follow, while five bytes of seven bits already cover a 32-bit
    // length.
    EXPECT_NE(ErrorOf("r3:ReadString()").find("bad length prefix"), std::string::npos);
    Run("assert(r2.BaseStream.Position == 0 and r3.BaseStream.Position == 0)");
    EXPECT_NE(ErrorOf("CS.Sys.ByteWriter():WriteByte(256)").find("out of range"), std::string::npos);
}

TEST_F(SysTypes, MemoryStreamBounds) {
    // Reads at the end return what is there: 'bc' for ten bytes, then an empty text, and -1 from
    // ReadByte. Writing at position 5 of a 3-byte stream puts zeros at 3 and 4. Cutting the length
    // to 2 pulls the position back from 6 to 2. The stream is kept in the global m_ for the
    // snippets below, with length and position both 2.
    Run(R"(
        local S = CS.Sys
        local m = S.MemoryStream()
        m:Write('abc')
        assert(m.Length == 3 and m.Position == 3)
        assert(m:Seek(-2, S.SeekOrigin.End) == 1 and m:Read(10) == 'bc' and m:Read(1) == '' and m:ReadByte() == -1)
        m.Position = 5          -- past the end: a write fills the gap with zeros
        m:WriteByte(0x21)
        assert(m:ToArray() == 'abc\0\0!')
        m:SetLength(2)
        assert(m.Position == 2 and m:ToArray() == 'ab')
        assert(m:Seek(1, S.SeekOrigin.Begin) == 1 and m:Seek(1, S.SeekOrigin.Current) == 2)
        m_ = m
    )");
    EXPECT_NE(ErrorOf("m_.Position = -1").find("before the start"), std::string::npos);
    // Three back from position 2 would be -1.
    EXPECT_NE(ErrorOf("m_:Seek(-3, CS.Sys.SeekOrigin.Current)").find("before the start"), std::string::npos);
    EXPECT_NE(ErrorOf("m_:Read(-1)").find("a read of -1 bytes"), std::string::npos);
    // Past the longest stream (2^31 - 1 bytes) positions, seeks, lengths and writes are errors that change
    // nothing, instead of a write that allocates whatever a stray position asks for.
    for (const char* code : {"m_.Position = 1 << 40", "m_:Seek(0x7FFFFFFF, CS.Sys.SeekOrigin.End)",
                             "m_:SetLength(1 << 32)", "m_.Position = 0x7FFFFFFF m_:WriteByte(1)"}) {
        SCOPED_TRACE(code);
        // In the last snippet the position sits exactly on the limit, and it is the one-byte write
        // that would pass it.
        EXPECT_NE(ErrorOf(code).find("past the longest stream"), std::string::npos);
    }
    for (const char* code : {"m_:Seek(math.mininteger, CS.Sys.SeekOrigin.End)",
                             "m_:Seek(math.maxinteger, CS.Sys.SeekOrigin.Current)"}) {
        SCOPED_TRACE(code);
        // Offsets at the ends of the 64-bit range are refused as offsets, before any bounds
        // message. Adding a positive position to math.maxinteger would overflow.
        EXPECT_NE(ErrorOf(code).find("seek offset"), std::string::npos);
    }
    // After all the refusals, the content must be what it was before the first of them.
    Run("assert(m_.Length == 2 and m_:ToArray() == 'ab')");
}

TEST_F(SysTypes, IntListAndContainers) {
    // Indexes start at 0, unlike Lua tables. After Add and Insert the list is 7,5,3,9,1. Remove
    // takes a value, not an index: 3 is found and 4 is not, which leaves 1,5,7,9, and then l[0]
    // replaces the 1. The list is global because the error checks below use its four entries. The
    // object table returns its keys in the order they were added. In Lua the | operator binds
    // tighter than ==, so the flags need no parentheses.
    Run(R"(
        local S = CS.Sys
        l = S.IntList({5, 3, 9})
        l:Add(1) l:Insert(0, 7)
        assert(l.Count == 5 and l[0] == 7 and #l == 5)
        l:Sort()
        assert(table.concat(l:ToArray(), ',') == '1,3,5,7,9' and l:IndexOf(7) == 3)
        assert(l:Remove(3) and not l:Remove(4) and l:Contains(9))
        l[0] = -2147483648
        local sum = 0
        for v in l:GetEnumerator() do sum = sum + v end
        assert(sum == -2147483648 + 5 + 7 + 9)

        local o = S.ObjectList()
        o:Add('a') o:Add(2) o:Add(true)
        assert(o.Count == 3 and o[1] == 2)
        local t = S.ObjectTable()
        t:Add('k', 1) t[2] = 'two'
        assert(t.Count == 2 and t['k'] == 1 and t:ContainsKey(2))
        local keys = {}
        for k in t:GetEnumerator() do keys[#keys + 1] = tostring(k) end
        assert(table.concat(keys, ',') == 'k,2')
        assert(S.BindingFlags.Public | S.BindingFlags.Instance == 20 and S.BindingFlags.Static == 8)
    )");
    // In Lua 2^31 is a float with a whole value, so it passes as an integer and fails on the
    // 32-bit range, while 1.5 already fails the conversion.
    EXPECT_NE(ErrorOf("l:Add(2^31)").find("out of range"), std::string::npos);
    EXPECT_NE(ErrorOf("l:Add(1.5)").find("no integer representation"), std::string::npos);
    EXPECT_NE(ErrorOf("return l[9]").find("index 9 is outside the list of 4"), std::string::npos);
}

TEST_F(SysTypes, EnumeratorsStepResetAndRunAsFrameTasks) {
    // Current is nil until the first MoveNext, and a table source can be reset and walked again.
    // The task's function notes the frame number on each call, returns true twice and then
    // nothing, which ends the enumeration.
    Run(R"(
        local S = CS.Sys
        local e = S.Enumerator({'a', 'b'})
        assert(e.Current == nil and e:MoveNext() and e.Current == 'a' and e:MoveNext() and not e:MoveNext())
        e:Reset()
        assert(e:MoveNext() and e.Current == 'a')
        local n = 0
        gen = S.Enumerator(function() n = n + 1 if n <= 3 then return n * 10 end end)
        ticks = {}
        task = S.Enumerator(function()
            ticks[#ticks + 1] = CS.Engine.Time.frameCount
            if #ticks < 3 then return true end
        end):ToTask()
        CS.CoroutineSystem.Instance:CreatCoroutine(task)
    )");
    // A function source keeps its state in its own variables, here n, so the enumerator has no way
    // to rewind it.
    EXPECT_NE(ErrorOf("gen:MoveNext() gen:Reset()").find("cannot start again"), std::string::npos);
    // Five frames are more than the task needs, so a step after its end would show up as a fourth
    // tick.
    world.RunFrames(5);
    // One step at once, then one a frame; the third value ends the task.
    Run("assert(#ticks == 3 and ticks[2] == ticks[1] + 1 and ticks[3] == ticks[2] + 1, #ticks)");
    EXPECT_NE(ErrorOf("CS.Sys.Enumerator(5)").find("a function or a sequence table expected"),
              std::string::npos);
}

}  // namespace
