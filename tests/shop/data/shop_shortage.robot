# Too few rubies for a ticket: the ticket check, "ShortageRuby", the shop on its ruby tab, a pack
# bought, and back to the ticket check, which now reads the new rubies.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_popup": "TicketCheck"}
{"wait_text": "Free rubies  50 -> 0"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_popup": "ShortageRuby"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_popup": "Shop"}
{"wait_text": "¥120"}
{"wait": 0.3}
{"screenshot": "{OUT}/shortage_shop.png"}
{"tap": {"handler": "OnBuyButtonClicked"}}
{"wait_text": "Ruby Pouch (60)"}
{"tap": {"handler": "OnStoreBuyClicked"}}
{"wait_text": "Ruby Pouch (60) has been added."}
{"tap": {"handler": "OnButtonClicked"}}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_text": "Paid rubies  60 -> 10"}
{"wait": 0.3}
{"screenshot": "{OUT}/shortage_back.png"}
{"dump_save": "{OUT}/shortage_save.json"}
