-- The scene of GameMain: the hero from Sprites/hero.png walks with the arrow keys' axis, and the goal
-- camera keeps it at the frame's centre less its offset.
local GameMain = require("GameMain")

describe("the scene", function()
    it("walks the hero to the right, the camera following", function()
        local s = GameMain.Build()
        waitUntil(function() return s.body.sprite ~= nil and #s.tiles == GameMain.groundTiles * 5 end)
        assert(s.body.sprite.texture.width == 16, "the hero is the 16 px wide picture")
        frames(10)  -- lands on the floor
        local x0 = s.hero.transform.position.x
        CS.Engine.Input.SetAxis("Horizontal", 1)
        frames(30)
        CS.Engine.Input.SetAxis("Horizontal", 0)
        frames(5)  -- standing again: the camera moved after the hero in each frame
        local x = s.hero.transform.position.x
        assert(x > x0 + 1, string.format("the hero did not walk: %.2f -> %.2f", x0, x))
        local cam = s.goal.transform.position
        assert(math.abs(cam.x - (x + GameMain.cameraOffset.x)) < 1e-3, "the camera is at x " .. cam.x)
    end)
end)
