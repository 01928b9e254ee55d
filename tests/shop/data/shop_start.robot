# A later start to home, then the shop on its ruby tab and a pack bought (the test control may stop
# the process on the way).
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"tap": {"handler": "OnShopButtonClickedRubies"}}
{"wait_popup": "Shop"}
{"wait_text": "¥600"}
{"tap": {"handler": "OnBuyButtonClicked", "index": 2}}
{"wait_text": "Ruby Box (330)"}
{"tap": {"handler": "OnStoreBuyClicked"}}
{"wait_alert": true, "timeout": 60}
{"dump_save": "{OUT}/buy_save.json"}
{"tap": {"handler": "OnButtonClicked"}}
{"wait": 1}
