-- The same error line 50 times, then another: printed once and folded.
for i = 1, 50 do
    CS.Logger.LogError("the same fault")
end
CS.Logger.LogError("another fault")
