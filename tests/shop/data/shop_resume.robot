# A later start: home, the shop (its store connection reports what it still holds), and whatever the
# purchase answer says.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"tap": {"handler": "OnShopButtonClickedRubies"}}
{"wait_popup": "Shop"}
{"wait_text": "¥600"}
{"wait_alert": true, "timeout": 3, "optional": true}
{"tap": {"handler": "OnButtonClicked"}, "timeout": 1, "optional": true}
{"wait": 1}
{"dump_save": "{OUT}/resume_save.json"}
{"dump_tree": "{OUT}/resume_tree.txt"}
