# Back after the server's clock passed the errand's end: the badge on home, the finished errand,
# the rewards; then a slot bought with rubies.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 90}
{"wait": 1.0}
{"screenshot": "{OUT}/errand_home_badge.png"}
{"dump_tree": "{OUT}/errand_home_tree.txt"}
{"tap": {"handler": "OnErrandButtonClicked"}}
{"wait_popup": "Errand"}
{"wait_text": "Back from the Errand"}
{"wait": 0.8}
{"screenshot": "{OUT}/errand_finished.png"}
{"tap": {"handler": "OnOKButtonClicked"}}
{"wait_popup": "ErrandReward"}
{"wait_text": "Gold x200"}
{"wait": 0.6}
{"screenshot": "{OUT}/errand_reward.png"}
{"dump_tree": "{OUT}/errand_reward_tree.txt"}
{"tap": {"handler": "OnOKButtonClicked"}}
{"wait_no_popup": true}
{"dump_tree": "{OUT}/errand_home_after_tree.txt"}
{"tap": {"handler": "OnErrandButtonClicked"}}
{"wait_popup": "ErrandList"}
{"wait_text": "Locked"}
{"tap": {"handler": "OnBuySlotButtonClicked"}}
{"wait_popup": "CommonBuy"}
{"wait": 0.6}
{"screenshot": "{OUT}/errand_buy_slot.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "A new errand slot is open."}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "Ready to go out"}
{"wait": 0.6}
{"dump_tree": "{OUT}/errand_bought_tree.txt"}
{"screenshot": "{OUT}/errand_bought.png"}
