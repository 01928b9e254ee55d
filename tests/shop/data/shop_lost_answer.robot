# The receipt's answer is lost: the error alert, its retry, and the purchase credited once.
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
{"screenshot": "{OUT}/lost_answer_alert.png"}
{"tap": {"handler": "OnButtonClicked"}}
{"wait_text": "Ruby Box (330) has been added.", "timeout": 60}
{"tap": {"handler": "OnButtonClicked"}}
{"wait": 1}
{"dump_save": "{OUT}/lost_answer_save.json"}
{"dump_tree": "{OUT}/lost_answer_tree.txt"}
